// A picture download: a GET capped at kPictureBodyLimitBytes whose body is
// decoded off the main thread. Same lifetime rules as HttpRequest: the client
// holds it weakly, dropping the last handle cancels it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ImageDecoder.h"

namespace hr {

class ImageRequest : public AsyncOperation {
public:
    ImageRequest() = default;
    // Dropping the last handle cancels the download or drops the decode.
    ~ImageRequest() override;
    ImageRequest(const ImageRequest&) = delete;
    ImageRequest& operator=(const ImageRequest&) = delete;

    bool isDone() const override { return outcome_ != RequestOutcome::Pending; }
    RequestOutcome outcome() const { return outcome_; }
    bool succeeded() const { return outcome_ == RequestOutcome::Ok; }
    // A picture that does not decode counts as a failed download.
    bool failed() const { return isDone() && !succeeded(); }

    long status() const { return status_; }              // as HttpRequest::status()
    const std::string& error() const { return error_; }  // empty on success
    const RgbaImage& image() const { return image_; }    // empty unless succeeded()

    // Stops the download (or drops a decode in progress); no callback runs.
    void cancel();

private:
    friend class HttpClientCore;

    void finish(RequestOutcome outcome, long status, std::string error, RgbaImage image);

    RequestOutcome outcome_ = RequestOutcome::Pending;
    long status_ = 0;
    std::string error_;
    RgbaImage image_;
    std::shared_ptr<HttpRequest> download_;  // ours alone; its end starts the decode
    std::weak_ptr<HttpClientCore> core_;
    std::uint64_t imageId_ = 0;
};

}  // namespace hr
