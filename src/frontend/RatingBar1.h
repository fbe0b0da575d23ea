// The feedback dialog: starts at four stars and offers the store app, a
// feedback mail, a way back from the mail panel and cancel. It does not
// branch on the count itself; the count is stored and announced, and the
// scene decides what listens.
#pragma once

#include <string>

#include "frontend/StarRow.h"
#include "platform/engine/Ref.h"

class RatingBar1 : public StarRow {
    HR_COMPONENT(RatingBar1)
public:
    static void describe(hr::TypeBuilder<RatingBar1>& t);

    static constexpr int kStartRating = 4;
    static constexpr const char* kStoreAppLink = "market://details?id=";
    static constexpr const char* kFeedbackBody = "Give Your Feedback";

    hr::Ref<hr::GameObject> RatingBarpannel;  // the rating panel
    hr::Ref<hr::GameObject> MailPannel;       // the mail panel
    hr::Ref<hr::GameObject> TOP;              // shown again on cancel

    void onStarCheck(int index);
    void OkFeedback();
    void sendMail();
    void Cancel();
    void nomail();

    void sendEmail(const std::string& toEmail, const std::string& emailSubject,
                   const std::string& emailBody);

    void start() override;
};
