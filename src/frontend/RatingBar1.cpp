#include "frontend/RatingBar1.h"

#include "frontend/FrontendContext.h"
#include "game/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

void RatingBar1::describe(hr::TypeBuilder<RatingBar1>& t) {
    describeRow(t);
    t.field("RatingBarpannel", &RatingBar1::RatingBarpannel)
        .field("MailPannel", &RatingBar1::MailPannel)
        .field("TOP", &RatingBar1::TOP)
        .handler("onStarCheck", &RatingBar1::onStarCheck)
        .handler("OkFeedback", &RatingBar1::OkFeedback)
        .handler("sendMail", &RatingBar1::sendMail)
        .handler("Cancel", &RatingBar1::Cancel)
        .handler("nomail", &RatingBar1::nomail);
}

// The stored rating is not shown here: the dialog always opens at four stars.
void RatingBar1::start() {
    open(kStartRating);
}

void RatingBar1::onStarCheck(int index) {
    tapStar(index);
}

void RatingBar1::OkFeedback() {
    linksOf(*this).open(std::string(kStoreAppLink) + engine().app().packageId);
}

void RatingBar1::sendMail() {
    sendEmail(settingsOf(*this).getString(hr::frontend::SettingKeys::feedbackEmail),
              settingsOf(*this).getString(hr::frontend::SettingKeys::title), kFeedbackBody);
}

// The parts go in unescaped; the link opener writes blanks as %20 and
// refuses anything a mail link cannot carry.
void RatingBar1::sendEmail(const std::string& toEmail, const std::string& emailSubject,
                           const std::string& emailBody) {
    linksOf(*this).open("mailto:" + toEmail + "?subject=" + emailSubject + "&body=" + emailBody);
}

void RatingBar1::Cancel() {
    if (hr::GameObject* dialogParent = gameObject().parent())
        dialogParent->setActive(false);
    hr::setActive(TOP, true);
}

void RatingBar1::nomail() {
    hr::setActive(RatingBarpannel, true);
    hr::setActive(MailPannel, false);
}
