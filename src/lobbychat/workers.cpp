// The four lobby chat workers and how they are started.
#include <thread>

#include "lobbychat/lobbychat.h"
#include "util/version.h"
#include "web/web.h"

namespace brunvalder::lobbychat {

namespace {

// Talks to the meeting point over HTTP, with one function for each of the four requests: say,
// ping, read and who. ThreadWorkers runs each on a detached thread of its own, which reports back
// only through its Sender, with one LobbyChatEvent on every return path. The channel belongs to
// LobbyChat and is made when a sender is first asked for, so the chat state itself is not touched
// by the threads.
std::string treff_url(std::string_view query) { return web::server_base_url() + "/api/treff.php?" + std::string(query); }

// The action travels in the URL's query, while the pairs form the POST body.
web::HttpRequest form_post(std::string_view query, const std::vector<std::pair<std::string, std::string>>& pairs) {
  return web::HttpRequest::post_form(treff_url(query), pairs);
}

// A success body as text: unreadable (too large, not UTF-8) counts as empty.
std::string_view body_text(const web::HttpResult& r) { return web::text_or_empty(r.reply.body); }

Failure failed(std::string_view what, const web::HttpFailure& f) {
  return {std::string(what) + web::http_error_text(f)};
}

// A good reply whose body cannot be read (too large, broken off) counts as
// one with an empty body.
web::HttpResult fetch_text(web::HttpAgent& agent, const web::HttpRequest& request) {
  web::HttpResult r = agent.fetch(request, web::BodyLimit::fail_over(web::kTextReplyCap));
  // Only a failure while reading the body is dropped; other kinds stay for the caller to report. A
  // ping with an empty body then has no count and ends as a Failure, whereas read reports no new
  // lines and who an empty list.
  if (r.failure && r.failure->kind == web::HttpFailure::Kind::Read) {
    r.failure.reset();
    r.reply.body.clear();
  }
  return r;
}

// The arguments are taken by value and moved into the thread, which must own them because nothing
// joins it or waits for it.
class ThreadWorkers final : public ChatWorkers {
 public:
  void say(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string text) override {
    std::thread(lobby_chat_say, std::move(tx), std::move(id), std::move(name), std::move(text)).detach();
  }
  void ping(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string ort) override {
    std::thread(lobby_chat_ping, std::move(tx), std::move(id), std::move(name), std::move(ort)).detach();
  }
  void read(Sender<LobbyChatEvent> tx, uint64_t seit) override {
    std::thread(lobby_chat_read, std::move(tx), seit, web::kMeetingAgent).detach();
  }
  void who(Sender<LobbyChatEvent> tx) override { std::thread(lobby_chat_who, std::move(tx)).detach(); }
};

}  // namespace

void lobby_chat_say(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string text) {
  web::HttpAgent agent = web::make_meeting_agent();
  // Only success or failure counts here; the sent line is not taken from the reply.
  const auto failure = agent.send(form_post("a=sagen", {{"id", id}, {"name", name}, {"text", text}}));
  if (failure)
    tx.send(failed("Nicht gesendet: ", *failure));
  else
    tx.send(Sent{});
}

void lobby_chat_ping(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string ort) {
  web::HttpAgent agent = web::make_meeting_agent();
  const web::HttpResult r = fetch_text(
      agent, form_post("a=ping", {{"id", id}, {"name", name}, {"version", std::string(VERSION)}, {"ort", ort}}));
  if (!r.ok()) {
    tx.send(failed("Treffpunkt nicht erreichbar: ", *r.failure));
    return;
  }
  const MeetingReply reply = parse_line_records(body_text(r));
  // The count is what proves a valid answer to a ping, so a reply without a readable one is
  // reported as a Failure even though the request went through.
  if (reply.online)
    tx.send(Presence{*reply.online});
  else
    tx.send(Failure{"Treffpunkt: unerwartete Antwort"});
}

void lobby_chat_read(Sender<LobbyChatEvent> tx, uint64_t seit, web::AgentLimits limits) {
  web::HttpAgent agent(limits);
  const web::HttpResult r = fetch_text(agent, web::HttpRequest::get(treff_url("a=lesen&seit=" + std::to_string(seit))));
  if (!r.ok()) {
    tx.send(failed("Chat nicht erreichbar: ", *r.failure));
    return;
  }
  MeetingReply reply = parse_line_records(body_text(r));
  // The count is passed on as an optional, so its absence is no error here, unlike in
  // lobby_chat_ping.
  tx.send(NewLines{reply.online, std::move(reply.lines)});
}

void lobby_chat_who(Sender<LobbyChatEvent> tx) {
  web::HttpAgent agent = web::make_meeting_agent();
  const web::HttpResult r = fetch_text(agent, web::HttpRequest::get(treff_url("a=wer")));
  if (!r.ok()) {
    tx.send(failed("Liste nicht erreichbar: ", *r.failure));
    return;
  }
  tx.send(parse_who_reply(body_text(r)));
}

ChatWorkers& thread_workers() {
  // One instance serves all callers and lives until the program ends, so the returned reference
  // stays valid.
  static ThreadWorkers workers;
  return workers;
}

Sender<LobbyChatEvent> chat_event_sender(LobbyChat& chat) {
  // Both ends are created together on the first call and kept in the chat. Later calls return
  // further copies of the same sender, so the events of all workers arrive at one receiver.
  if (!chat.sender) {
    auto [tx, rx] = make_channel<LobbyChatEvent>();
    chat.sender = std::move(tx);
    chat.receiver = std::move(rx);
  }
  return *chat.sender;
}

void start_chat_send(LobbyChat& chat, std::string id, std::string name, std::string text, ChatWorkers& workers) {
  workers.say(chat_event_sender(chat), std::move(id), std::move(name), std::move(text));
}

}  // namespace brunvalder::lobbychat
