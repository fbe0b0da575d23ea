// Something a timed routine can wait for: a web request, an image download.
// The engine polls isDone() on the main thread once per frame; an operation
// must never complete "behind the back" of a routine that already resumed.
#pragma once

namespace hr {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

}  // namespace hr
