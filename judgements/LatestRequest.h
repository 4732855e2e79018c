// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work made off the GUI thread where only the newest request counts: one
// runs at a time; a request made while it runs waits, and a later request
// replaces the waiting one. An answer is handed on only when no request came
// after the one it answers, so a slow answer never overwrites a newer one.
// The fits of the judgements table and the pools of the session both run
// through it.

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <optional>
#include <utility>

namespace judgements {

template <typename Request, typename Answer>
class LatestRequest {
  public:
    // work runs on a pool thread with a copy of the request; answered runs
    // on the owner's thread with the request and its answer.
    LatestRequest(QObject& owner, std::function<Answer(const Request&)> work,
                  std::function<void(const Request&, const Answer&)> answered)
        : owner_(owner), work_(std::move(work)), answered_(std::move(answered)) {}

    // The newest request: any earlier one still to come no longer counts.
    void Ask(Request request) {
        ++generation_;
        waiting_ = std::move(request);
        if (!running_) Start();
    }

    // No answer that is still to come counts (the question has gone away).
    void Drop() {
        ++generation_;
        waiting_.reset();
    }

    // A request is running or waiting.
    bool Busy() const { return running_ || waiting_.has_value(); }

  private:
    void Start() {
        if (!waiting_) return;
        Request request = std::move(*waiting_);
        waiting_.reset();
        running_ = true;
        const int generation = generation_;
        auto* watcher = new QFutureWatcher<Answer>(&owner_);
        QObject::connect(watcher, &QFutureWatcherBase::finished, &owner_,
                         [this, watcher, request, generation] {
                             watcher->deleteLater();
                             running_ = false;
                             if (generation == generation_) answered_(request, watcher->result());
                             Start();
                         });
        watcher->setFuture(QtConcurrent::run([work = work_, request] { return work(request); }));
    }

    QObject& owner_;
    std::function<Answer(const Request&)> work_;
    std::function<void(const Request&, const Answer&)> answered_;
    std::optional<Request> waiting_;
    bool running_ = false;
    int generation_ = 0;
};

}  // namespace judgements
