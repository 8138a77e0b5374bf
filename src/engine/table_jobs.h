#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/text_recognizer.h"

namespace lumora::engine {

// The asynchronous table jobs: a submitted picture waits in a queue, one worker thread reads it
// and writes its workbook, and the state and the workbook can be asked for by the job's id.
// Only the latest jobs are kept, so memory stays bounded however many are submitted.
class TableJobs {
  public:
    enum class State { Waiting, Running, Finished, Failed };

    struct Status {
        State state = State::Waiting;
        PictureProblem problem = PictureProblem::None;  // why a failed job failed
    };

    TableJobs(TextRecognizer& recognizer, std::filesystem::path scratch);
    ~TableJobs();
    TableJobs(const TableJobs&) = delete;
    TableJobs& operator=(const TableJobs&) = delete;

    // Queues the picture; returns the new job's id.
    std::string submit(std::string pictureBytes);
    // Nothing for an id that is unknown or no longer kept.
    std::optional<Status> status(const std::string& id) const;
    // The finished job's workbook.
    std::optional<std::string> workbook(const std::string& id) const;

  private:
    struct Job {
        Status status;
        std::string picture;
        std::string workbook;
    };
    void work();
    void forgetOldest();

    TextRecognizer& recognizer_;
    const std::filesystem::path scratch_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::map<std::string, Job> jobs_;
    std::deque<std::string> order_;    // ids, oldest first
    std::deque<std::string> waiting_;  // ids not yet started
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace lumora::engine
