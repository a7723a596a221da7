// scripted_results.h: the per-function queues of scripted results that both test doubles use.
//
// A test appends results for a function; each call of that function takes the front of its
// queue, and a function whose queue is empty gets 0, which both doubles read as "behave
// normally". Only the function names given at construction can be scripted.
#ifndef QUEX_TESTS_FAKES_SCRIPTED_RESULTS_H
#define QUEX_TESTS_FAKES_SCRIPTED_RESULTS_H

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>

namespace fakes {

class ScriptedResults {
public:
    explicit ScriptedResults(std::initializer_list<const char*> functions) {
        for (const char* name : functions) queues_[name];
    }

    void Clear() {
        for (auto& entry : queues_) entry.second.clear();
    }

    // Appends result to the queue of function. False for a name that cannot be scripted.
    bool Append(const char* function, std::int32_t result) {
        auto* queue = Find(function);
        if (queue == nullptr) return false;
        queue->push_back(result);
        return true;
    }

    // Makes the n-th call of function from now (n from 1) give result; calls before it that
    // have nothing scripted behave normally. False for an unknown name or n below 1.
    bool SetNth(const char* function, int n, std::int32_t result) {
        auto* queue = Find(function);
        if (queue == nullptr || n < 1) return false;
        if (queue->size() < static_cast<std::size_t>(n)) queue->resize(n, 0);
        (*queue)[n - 1] = result;
        return true;
    }

    // The result for the call of function under way.
    std::int32_t Next(const char* function) {
        auto* queue = Find(function);
        if (queue == nullptr || queue->empty()) return 0;
        std::int32_t result = queue->front();
        queue->pop_front();
        return result;
    }

private:
    std::deque<std::int32_t>* Find(const char* function) {
        if (function == nullptr) return nullptr;
        auto it = queues_.find(function);
        return it == queues_.end() ? nullptr : &it->second;
    }

    std::map<std::string, std::deque<std::int32_t>> queues_;
};

}  // namespace fakes

#endif  // QUEX_TESTS_FAKES_SCRIPTED_RESULTS_H
