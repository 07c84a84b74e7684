// The render threads of one render: started once and kept for every frame, each frame's work
// handed to all of them at once. Thread 0 is whichever thread asks for the work: it shades its
// share instead of waiting for the others, so a frame wakes one thread fewer and the asking
// thread's core is never left idle while another core runs two render threads. A thread that
// cannot be started has its work done by the asking thread as well, and what a thread throws is
// kept and handed back, never let loose to end the process.
//
// Threads: made, given work and destroyed on the interface thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quarn::host {

class RenderThreads {
public:
    // Starts a thread; the default makes a std::thread. Tests hand one that fails.
    using Starter = std::function<std::thread(std::function<void()> body)>;

    // Starts threads 1 to count - 1 (count from 1); those that cannot be started are left to
    // run(), as thread 0 is.
    explicit RenderThreads(int count, const Starter& start = {});
    // Stops and joins the threads.
    ~RenderThreads();
    RenderThreads(const RenderThreads&) = delete;
    RenderThreads& operator=(const RenderThreads&) = delete;

    int count() const { return m_count; }
    // How many thread numbers have a thread of their own: the calling thread's 0 and those
    // started.
    int started() const;

    // Runs work(thread) once for each thread number 0 to count() - 1, all at once, and returns
    // when every one is done: work(0) on the calling thread, and after it the work of threads
    // that did not start. When work throws, the first exception is rethrown here after every
    // thread is done.
    void run(const std::function<void(int thread)>& work);

private:
    void loop(int thread);

    int m_count;
    std::vector<std::thread> m_threads;
    std::vector<int> m_numbers; // the thread number of each started thread (1 and up)
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_work = nullptr;
    std::uint64_t m_generation = 0;
    int m_pending = 0;
    bool m_stopping = false;
    std::exception_ptr m_error;
};

// Shades tiles 0 to tiles - 1 on the threads, each taken once in turn by whichever thread is
// free: shade(thread, tile). A tile whose shading throws is reported to failed with the
// error's text and shaded again on the calling thread (as thread 0) once the others are done;
// the tile is lost only when that fails too. done (when set) hears each tile finished, from
// the thread that finished it. Answers the tiles that were lost.
std::vector<int> shadeTiles(RenderThreads& threads, int tiles,
                            const std::function<void(int thread, int tile)>& shade,
                            const std::function<void(const std::string& error)>& failed,
                            const std::function<void()>& done = {});

} // namespace quarn::host
