/*
 * Turns leaderboard calls into transport requests and hands the answers back through callbacks on
 * a later Poll. Upload and Fetch first check what they are given, and a refusal is only logged:
 * neither callback runs. Each request passed on gets a slot from Track, which the transport's
 * reply fills and Poll later empties. Answers therefore arrive only while the owner keeps calling
 * Poll.
 */
#include "leaderboard/TransportClient.hpp"

#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "leaderboard/Validation.hpp"

namespace leaderboard {
namespace {

// A request is answered no earlier than this many Polls after it was made. One is not
// enough: the game may ask before its Poll of the same frame, and the answer would then
// arrive within the frame of the request.
constexpr uint64_t kPollsBeforeAnswer = 2;

std::string FailureText(const TransportReply& reply) {
    return reply.error.empty() ? std::string("Leaderboard: request failed") : reply.error;
}

}  // namespace

TransportClient::TransportClient(Identity identity, std::unique_ptr<Transport> transport)
    : identity_(std::move(identity)), transport_(std::move(transport)) {}

// Requests still outstanding are dropped here without their callbacks being called.
TransportClient::~TransportClient() = default;

void TransportClient::Upload(const BoardConfig& board, const std::string& userName, int32_t score,
                             UploadDone done, ErrorFn error, std::optional<std::string> extra) {
    const std::string refused = "Leaderboard: upload to \"" + board.name + "\" refused: ";
    if (!identity_.Valid()) {
        engine::Log::Warning(refused + "no user identity");
        return;
    }
    if (!IsValidBoardKey(board.publicKey)) {
        engine::Log::Warning(refused + "the board has no valid public key");
        return;
    }
    if (auto problem = UserNameProblem(userName)) {
        engine::Log::Warning(refused + *problem);
        return;
    }
    // A missing extra travels as an empty string, so the receiver cannot tell it from an empty
    // one.
    UploadRequest request{board.publicKey, identity_.Secret(), userName, score, extra.value_or("")};
    transport_->Upload(std::move(request),
                       Track([done = std::move(done), error = std::move(error)](TransportReply& reply) {
                           if (reply.ok) {
                               if (done) done(true);
                               return;
                           }
                           // On failure done runs before error, and either may be empty.
                           if (done) done(false);
                           if (error) error(FailureText(reply));
                       }));
}

void TransportClient::Fetch(const BoardConfig& board, const LeaderboardQuery& query, FetchDone done,
                            ErrorFn error) {
    if (!IsValidBoardKey(board.publicKey)) {
        engine::Log::Warning("Leaderboard: fetch from \"" + board.name +
                             "\" refused: the board has no valid public key");
        return;
    }
    transport_->Fetch(FetchRequest{board.publicKey, query},
                      Track([done = std::move(done), error = std::move(error)](TransportReply& reply) {
                          if (reply.ok) {
                              if (done) done(reply.entries);
                              return;
                          }
                          // A failed fetch gives done an empty list, just as an empty board would;
                          // only the error callback tells them apart.
                          if (done) done({});
                          if (error) error(FailureText(reply));
                      }));
}

void TransportClient::FetchRewards(RewardsDone done, ErrorFn error) {
    transport_->Rewards(Track([done = std::move(done), error = std::move(error)](TransportReply& reply) {
        if (reply.ok) {
            if (done) done(reply.rewards);
            return;
        }
        if (done) done({});
        if (error) error(FailureText(reply));
    }));
}

void TransportClient::Poll() {
    ++polls_;
    // Pumping before the scan lets a reply that arrives now go out in this same Poll if it is due.
    transport_->Pump();
    // The due answers are taken out before any callback runs, so that a callback may start
    // new requests.
    std::vector<std::unique_ptr<Outstanding>> due;
    // Due answers keep the order of their requests, but one still waiting for its reply does not
    // hold back those behind it.
    for (auto it = outstanding_.begin(); it != outstanding_.end();) {
        if ((*it)->reply && (*it)->duePoll <= polls_) {
            due.push_back(std::move(*it));
            it = outstanding_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& request : due) request->answer(*request->reply);
}

Transport::Reply TransportClient::Track(std::function<void(TransportReply&)> answer) {
    auto request = std::make_unique<Outstanding>();
    // A request made when polls_ is 5 is due at 7: the next Poll makes it 6 and passes it over,
    // the one after may answer.
    request->duePoll = polls_ + kPollsBeforeAnswer;
    request->answer = std::move(answer);
    // The raw pointer stays good because the list holds pointers: moving or erasing other entries
    // never moves this object.
    Outstanding* slot = request.get();
    outstanding_.push_back(std::move(request));
    // The slot lives in outstanding_ until its answer is delivered, which needs the reply.
    return [slot](TransportReply reply) { slot->reply = std::move(reply); };
}

}  // namespace leaderboard
