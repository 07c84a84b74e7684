#include "host/render/render_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace quarn::host {

namespace {

std::string textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an unknown failure";
    }
}

} // namespace

RenderThreads::RenderThreads(int count, const Starter& start) : m_count(std::max(1, count)) {
    for (int thread = 1; thread < m_count; ++thread) {
        try {
            std::function<void()> body = [this, thread] {
                loop(thread);
            };
            m_threads.push_back(start ? start(std::move(body)) : std::thread(std::move(body)));
            m_numbers.push_back(thread);
        } catch (const std::exception&) {
            // The system has no thread for it (std::system_error): run() does its work.
        }
    }
}

RenderThreads::~RenderThreads() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

int RenderThreads::started() const {
    return 1 + static_cast<int>(m_threads.size());
}

void RenderThreads::loop(int thread) {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* work = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping) {
                return;
            }
            seen = m_generation;
            work = m_work;
        }
        std::exception_ptr error;
        try {
            (*work)(thread);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        if (error && !m_error) {
            m_error = error;
        }
        if (--m_pending == 0) {
            m_done.notify_all();
        }
    }
}

void RenderThreads::run(const std::function<void(int)>& work) {
    {
        std::lock_guard lock(m_mutex);
        m_work = &work;
        m_pending = static_cast<int>(m_threads.size());
        m_error = nullptr;
        ++m_generation;
    }
    if (!m_threads.empty()) {
        m_wake.notify_all();
    }
    std::exception_ptr error;
    for (int thread = 0; thread < m_count; ++thread) {
        if (std::find(m_numbers.begin(), m_numbers.end(), thread) != m_numbers.end()) {
            continue;
        }
        try {
            work(thread);
        } catch (...) {
            error = error ? error : std::current_exception();
        }
    }
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pending == 0; });
    m_work = nullptr;
    if (m_error) {
        error = m_error;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

std::vector<int> shadeTiles(RenderThreads& threads, int tiles,
                            const std::function<void(int, int)>& shade,
                            const std::function<void(const std::string&)>& failed,
                            const std::function<void()>& done) {
    std::atomic<int> next{0};
    // Written by the thread that shaded the tile; read after run() has joined them all.
    std::vector<std::uint8_t> finished(static_cast<std::size_t>(std::max(0, tiles)), 0);
    auto attempt = [&](int thread, int tile) {
        try {
            shade(thread, tile);
        } catch (...) {
            failed(textOf(std::current_exception()));
            return;
        }
        finished[static_cast<std::size_t>(tile)] = 1;
        if (done) {
            done();
        }
    };
    try {
        threads.run([&](int thread) {
            for (int tile = next++; tile < tiles; tile = next++) {
                attempt(thread, tile);
            }
        });
    } catch (...) {
        failed(textOf(std::current_exception()));
    }
    std::vector<int> lost;
    for (int tile = 0; tile < tiles; ++tile) {
        if (finished[static_cast<std::size_t>(tile)] == 0) {
            attempt(0, tile);
            if (finished[static_cast<std::size_t>(tile)] == 0) {
                lost.push_back(tile);
            }
        }
    }
    return lost;
}

} // namespace quarn::host
