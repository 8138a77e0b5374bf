/*
 * Runs table jobs on one background thread that the constructor starts. submit stores the picture
 * under a random id, appends the id to order_ and waiting_, trims to the newest kKeptJobs and
 * wakes the worker. work pops waiting ids, recognises and builds the workbook outside the lock,
 * then writes the result back. status and workbook read under the same mutex, and the destructor
 * sets stopping_ and joins, so jobs still waiting are left unstarted.
 */
#include "engine/table_jobs.h"

#include "engine/access_tokens.h"
#include "engine/table_workbook.h"

namespace lumora::engine {
namespace {

constexpr std::size_t kKeptJobs = 100;

}  // namespace

// worker_ is declared last, so every other member is built before the thread starts running
// work().
TableJobs::TableJobs(TextRecognizer& recognizer, std::filesystem::path scratch)
    : recognizer_(recognizer), scratch_(std::move(scratch)), worker_([this] { work(); }) {}

TableJobs::~TableJobs() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    worker_.join();
}

std::string TableJobs::submit(std::string pictureBytes) {
    std::string id = randomHex(4) + "_" + randomHex(4);
    {
        std::lock_guard lock(mutex_);
        jobs_[id] = Job{{}, std::move(pictureBytes), {}};
        order_.push_back(id);
        waiting_.push_back(id);
        // Trimming runs inside the lock with the new id already counted, so the 101st job drops
        // the oldest one whether it is waiting, running or done.
        forgetOldest();
    }
    queued_.notify_one();
    return id;
}

std::optional<TableJobs::Status> TableJobs::status(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    return found == jobs_.end() ? std::nullopt : std::optional(found->second.status);
}

std::optional<std::string> TableJobs::workbook(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end() || found->second.status.state != State::Finished) {
        return std::nullopt;
    }
    return found->second.workbook;
}

// Ids leave waiting_ as well as jobs_, so the worker never pops an id whose job is gone.
void TableJobs::forgetOldest() {
    while (order_.size() > kKeptJobs) {
        std::erase(waiting_, order_.front());
        jobs_.erase(order_.front());
        order_.pop_front();
    }
}

void TableJobs::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        // A set stopping_ ends the loop even with ids still waiting.
        queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) {
            return;
        }
        const std::string id = waiting_.front();
        waiting_.pop_front();
        Job& job = jobs_.at(id);
        job.status.state = State::Running;
        // The picture is moved out of the job, so the kept job no longer holds its bytes once it
        // has started.
        const std::string picture = std::move(job.picture);
        // The lock is released for the slow part so submit, status and workbook are not held up by
        // a picture being read.
        lock.unlock();

        const Recognition recognition = recognizer_.recognizeLines(picture);
        std::optional<std::string> bytes;
        if (recognition.problem == PictureProblem::None) {
            bytes = workbookBytes(tableCells(recognition.lines), scratch_);
        }

        lock.lock();
        const auto found = jobs_.find(id);  // it may have been forgotten meanwhile
        if (found == jobs_.end()) {
            // A job trimmed while it ran has nowhere to store its result, which is dropped.
            continue;
        }
        if (bytes) {
            found->second.status = {State::Finished, PictureProblem::None};
            found->second.workbook = std::move(*bytes);
        } else {
            // A picture that was read but whose workbook could not be written is reported as
            // Failed rather than None.
            const PictureProblem problem = recognition.problem == PictureProblem::None
                                               ? PictureProblem::Failed
                                               : recognition.problem;
            found->second.status = {State::Failed, problem};
        }
    }
}

}  // namespace lumora::engine
