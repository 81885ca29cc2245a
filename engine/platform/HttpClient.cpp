/*
 * Runs HTTP requests on libcurl's multi interface, through function pointers bound at run time.
 * Send stores a Transfer in a map and hands its easy handle to the shared multi handle; Poll
 * drives the sockets, and Completed turns what curl reports into a response, with the body decoded
 * by DecodeHttpBody. Finish only records an outcome, even for a failure found inside Send; the
 * callback runs later, from Poll. Curl holds raw pointers into each Transfer, so an easy handle
 * must be gone before its Transfer is, and the multi handle goes last. Nothing here locks the map,
 * so one thread must make all the calls.
 */
#include "engine/platform/HttpClient.hpp"

// Calls go through the table below, never the names themselves, so curl's type-checking
// macros (which would name the functions) are left out.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "engine/platform/SharedLibrary.hpp"

namespace engine {
namespace {

// A request is answered no earlier than this many Polls after it was sent. One is not enough:
// a request sent before the Poll of its own frame would end within that frame.
constexpr uint64_t kPollsBeforeAnswer = 2;

// libcurl is opened on the first request instead of linked: it brings the TLS, Kerberos,
// LDAP and compression libraries, loading time that a start (and a game that never goes
// online) does not need. Without it every request fails as a connection failure.
#define ESGABUS_CURL_FUNCTIONS(X) \
    X(curl_global_init)           \
    X(curl_easy_init)             \
    X(curl_easy_cleanup)          \
    X(curl_easy_setopt)           \
    X(curl_easy_getinfo)          \
    X(curl_easy_strerror)         \
    X(curl_multi_init)            \
    X(curl_multi_cleanup)         \
    X(curl_multi_add_handle)      \
    X(curl_multi_remove_handle)   \
    X(curl_multi_perform)         \
    X(curl_multi_info_read)       \
    X(curl_slist_append)          \
    X(curl_slist_free_all)

// One pointer per entry of the list above, each named like its curl function and typed from curl's
// own declaration, so a call through the table is checked against the real signature. A new curl
// call needs its name added to that list first.
struct CurlLibrary {
#define ESGABUS_CURL_POINTER(name) decltype(&::name) name = nullptr;
    ESGABUS_CURL_FUNCTIONS(ESGABUS_CURL_POINTER)
#undef ESGABUS_CURL_POINTER
};

// The bound library with curl_global_init done once, or null (`error` says why).
const CurlLibrary* LoadCurl(std::string* error = nullptr) {
    // Function-local statics make the opening happen once per process, and every client shares the
    // result, including a failed one.
    static const LibraryTable<CurlLibrary> loaded("libcurl.so.4",
                                                  [](const SharedLibrary& library, CurlLibrary& c) {
// The binder returns the name of the first function the library lacks, or null once all are bound.
#define ESGABUS_CURL_BIND(name) \
    if (!library.Bind(c.name, #name)) return #name;
                                                      ESGABUS_CURL_FUNCTIONS(ESGABUS_CURL_BIND)
#undef ESGABUS_CURL_BIND
                                                      return static_cast<const char*>(nullptr);
                                                  });
    const CurlLibrary* curl = loaded.Get(error);
    static std::once_flag once;
    // The once flag keeps a second client from repeating the global initialisation, which must
    // come before any other curl call.
    if (curl) std::call_once(once, [curl] { curl->curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl;
}

// curl's functions; only called once LoadCurl has succeeded (the client holds a multi handle).
const CurlLibrary& Api() { return *LoadCurl(); }

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    // Text that is empty or all blanks has no first character to keep, and the subtraction below
    // would be meaningless.
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// The charset parameter of a Content-Type value ("text/plain; charset=\"utf-8\""), lower
// case; empty when it names none.
std::string CharsetOf(const std::string& contentType) {
    // For "text/plain; charset=utf-8" the semicolon is at 10, so the scan starts at 11 and the
    // parameter trims to "charset=utf-8"; its "=" is at 7, which leaves "utf-8" as the value. The
    // media type before the first semicolon is never examined.
    size_t at = 0;
    while ((at = contentType.find(';', at)) != std::string::npos) {
        ++at;
        size_t end = contentType.find(';', at);
        std::string param =
            Trim(contentType.substr(at, end == std::string::npos ? std::string::npos : end - at));
        size_t eq = param.find('=');
        // A parameter without "=" or with another name is passed over; `at` already stands past
        // its semicolon, so the search moves on to the next one.
        if (eq == std::string::npos || Lower(Trim(param.substr(0, eq))) != "charset") continue;
        std::string value = Trim(param.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return Lower(value);
    }
    return {};
}

// Decodes `bytes` from `charset` into UTF-16 with ICU, refusing any byte sequence that is not
// valid in it (no silent replacement characters).
bool ToUtf16(const char* charset, const std::string& bytes, std::u16string& out, std::string& error) {
    // ICU calls do nothing when the status they are given already holds a failure, so the one
    // check after the conversion also covers the setting of the callback.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    if (U_FAILURE(status)) {
        error = std::string("unknown character set \"") + charset + "\"";
        return false;
    }
    // ICU's default callback would put a replacement character in place of bad bytes; the stop
    // callback makes the conversion fail instead.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Room for two UTF-16 units per byte plus two spare: a body of 3 bytes gets 8 units, and the
    // resize at the end cuts that to the length really written. An empty body still gets a buffer
    // of 2.
    out.resize(bytes.size() * 2 + 2);
    int32_t length =
        ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        error = std::string("the reply is not valid ") + charset + " text";
        return false;
    }
    out.resize(static_cast<size_t>(length));
    return true;
}

}  // namespace

// Even a UTF-8 body takes the detour through UTF-16, because that conversion is what validates it.
// The text is then written back as UTF-8 in two passes, the first to measure and the second to
// fill.
bool DecodeHttpBody(const std::string& contentType, const std::string& body, std::string& utf8,
                    std::string& error) {
    std::string charset = CharsetOf(contentType);
    if (charset.empty() || charset == "utf-8" || charset == "utf8") charset = "utf-8";
    std::u16string wide;
    if (!ToUtf16(charset.c_str(), body, wide, error)) return false;
    // Once decoded, the byte-order mark is a single unit whatever the charset was, so one test is
    // enough. Only the first is dropped.
    if (!wide.empty() && wide.front() == u'\uFEFF') wide.erase(0, 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // With no buffer ICU only reports the length: a lone "é" is one unit in `wide` and gives
    // `needed` = 2. The overflow status is the expected outcome of this pass, not an error.
    u_strToUTF8(nullptr, 0, &needed, reinterpret_cast<const UChar*>(wide.data()),
                static_cast<int32_t>(wide.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        error = "the reply cannot be written as UTF-8";
        return false;
    }
    // The status must be reset, or the overflow left by the measuring pass would turn the second
    // call into a no-op.
    status = U_ZERO_ERROR;
    utf8.assign(static_cast<size_t>(needed), '\0');
    u_strToUTF8(utf8.data(), needed, &needed, reinterpret_cast<const UChar*>(wide.data()),
                static_cast<int32_t>(wide.size()), &status);
    // The string is exactly `needed` bytes long, with no room given for ICU's terminator, so the
    // "not terminated" warning is normal here.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        error = "the reply cannot be written as UTF-8";
        return false;
    }
    return true;
}

struct CurlHttpClient::Impl {
    // Curl keeps the address of this object and of its error buffer, so it must not move while the
    // easy handle lives; the map therefore holds it by unique_ptr.
    struct Transfer {
        RequestId id = 0;
        HttpRequest request;
        Done done;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        // Set by Write when it aborts, because curl then reports just a generic write error and
        // Completed could not tell the cause.
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        // The value of `polls` when the request was sent, from which Poll works out the earliest
        // answer.
        uint64_t sentAtPoll = 0;
        // The outcome is recorded but the callback has not run yet; the transfer stays in the map
        // until Poll takes it out.
        bool finished = false;
        HttpResponse response;

        ~Transfer() {
            // The easy handle goes before the header list, since curl does not copy the list and
            // may use it as long as the handle exists.
            if (easy) Api().curl_easy_cleanup(easy);
            if (headers) Api().curl_slist_free_all(headers);
        }
    };

    // Null when libcurl could not be loaded or gave no handle; each Send then records a connection
    // failure.
    CURLM* multi = nullptr;
    std::string loadError;  // why there is no multi handle
    RequestId nextId = 1;
    uint64_t polls = 0;
    // Ordered by id, so transfers that end in the same Poll are answered in the order sent.
    std::map<RequestId, std::unique_ptr<Transfer>> transfers;

    // Curl's write callback, called with each unpacked piece of the body. Returning fewer bytes
    // than were offered makes curl abort the transfer. With a limit of 1000 and 900 bytes held, a
    // piece of 100 still fits, while one of 101 is refused whole.
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (transfer->body.size() + bytes > transfer->request.maxReplyBytes) {
            transfer->tooLarge = true;
            return 0;  // aborts the transfer
        }
        transfer->body.append(data, bytes);
        return bytes;
    }

    // Records the outcome and releases the curl handle at once, leaving the callback to Poll.
    // Clearing `easy` tells the destructor, Cancel and the client's own destructor that there is
    // nothing left to release.
    void Finish(Transfer& transfer, HttpResult result, std::string error) {
        transfer.finished = true;
        transfer.response.result = result;
        transfer.response.error = std::move(error);
        if (transfer.easy) {
            Api().curl_multi_remove_handle(multi, transfer.easy);
            Api().curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
    }

    // Turns curl's result into a response. The order of the checks decides which failure is
    // reported: size first, then transport, then status, then decoding.
    void Completed(Transfer& transfer, CURLcode code) {
        long status = 0;
        Api().curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        const char* type = nullptr;
        Api().curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &type);
        // Copied because the pointer belongs to the easy handle, which Finish destroys.
        std::string contentType = type ? type : "";
        transfer.response.status = status;
        const std::string where = " (" + transfer.request.url + ")";
        // This must precede the general code check: an abort by Write also arrives as a curl error
        // and would otherwise be reported as a connection failure. The second condition covers a
        // size that curl itself refused.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            return Finish(transfer, HttpResult::DataProcessingError,
                          "HTTP: the reply is larger than " + std::to_string(transfer.request.maxReplyBytes) +
                              " bytes" + where);
        }
        if (code != CURLE_OK) {
            // The buffer holds curl's detailed message when there is one; otherwise the generic
            // text for the code is used.
            std::string why = transfer.errorBuffer[0] ? transfer.errorBuffer : Api().curl_easy_strerror(code);
            return Finish(transfer, HttpResult::ConnectionError, "HTTP: " + why + where);
        }
        std::string text;
        std::string decodeError;
        // Decoded before the status is looked at, so that an error page's text still reaches the
        // caller. A 404 with an undecodable body stays a ProtocolError, with empty text.
        const bool decoded = DecodeHttpBody(contentType, transfer.body, text, decodeError);
        if (decoded) transfer.response.text = std::move(text);
        transfer.body.clear();
        if (status < 200 || status > 299) {
            return Finish(transfer, HttpResult::ProtocolError,
                          "HTTP: status " + std::to_string(status) + where);
        }
        if (!decoded)
            return Finish(transfer, HttpResult::DataProcessingError, "HTTP: " + decodeError + where);
        Finish(transfer, HttpResult::Success, {});
    }

    // Sets up the easy handle; false (with `error`) when curl refuses an option.
    bool Configure(Transfer& transfer, std::string& error) {
        CURL* easy = Api().curl_easy_init();
        if (!easy) {
            error = "HTTP: cannot create a transfer";
            return false;
        }
        // Stored before any option is set, so that a failure further down leaves the handle to
        // Finish for release.
        transfer.easy = easy;
        const HttpRequest& r = transfer.request;
        bool ok = true;
        // Remembers the first refusal: once `ok` is false, no later success can make it true
        // again. The remaining options are still set, but the request is not started.
        auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
        set(Api().curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer));
        set(Api().curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str()));
        set(Api().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
        set(Api().curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
        set(Api().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
        set(Api().curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L));
        set(Api().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
        set(Api().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
        // Signals would reach the game's own handlers; curl's resolver times out without them.
        set(Api().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
        set(Api().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                   static_cast<long>(r.connectTimeoutSeconds * 1000)));
        set(Api().curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                                   static_cast<long>(std::max(0.0, r.totalTimeoutSeconds) * 1000)));
        set(Api().curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                   static_cast<curl_off_t>(r.maxReplyBytes)));
        // Compressed replies are welcome; the cap applies to what they unpack to.
        set(Api().curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
        set(Api().curl_easy_setopt(easy, CURLOPT_USERAGENT, "esgabus/" ESGABUS_VERSION));
        set(Api().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write));
        set(Api().curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer));
        set(Api().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer));
        for (const auto& [name, value] : r.headers) {
            // Curl copies the string, so the temporary may go. The returned pointer must be kept,
            // as the first append creates the list.
            transfer.headers = Api().curl_slist_append(transfer.headers, (name + ": " + value).c_str());
        }
        if (r.method == HttpMethod::Post) {
            // No "Expect: 100-continue": curl would hold a larger body back for a second.
            transfer.headers = Api().curl_slist_append(transfer.headers, "Expect:");
            set(Api().curl_easy_setopt(easy, CURLOPT_POST, 1L));
            set(Api().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                       static_cast<curl_off_t>(r.body.size())));
            set(Api().curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r.body.c_str()));
        }
        if (transfer.headers) set(Api().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers));
        if (!ok) error = "HTTP: cannot set up the request for " + r.url;
        return ok;
    }
};

CurlHttpClient::CurlHttpClient() : impl_(std::make_unique<Impl>()) {
    // A failed load does not throw: the client exists without a multi handle, and its requests
    // report loadError through their callbacks.
    if (!LoadCurl(&impl_->loadError)) return;
    impl_->multi = Api().curl_multi_init();
    if (!impl_->multi) impl_->loadError = "curl_multi_init failed";
}

CurlHttpClient::~CurlHttpClient() {
    // Every transfer ends here without its callback.
    for (auto& [id, transfer] : impl_->transfers) {
        // Easy handles have to leave the multi handle before they are cleaned up, which the clear
        // below does through ~Transfer; only then may the multi handle go.
        if (transfer->easy) Api().curl_multi_remove_handle(impl_->multi, transfer->easy);
    }
    impl_->transfers.clear();
    if (impl_->multi) Api().curl_multi_cleanup(impl_->multi);
}

HttpClient::RequestId CurlHttpClient::Send(HttpRequest request, Done done) {
    auto transfer = std::make_unique<Impl::Transfer>();
    Impl::Transfer& t = *transfer;
    // Ids count up from 1 and are not reused, so 0 is never handed out.
    t.id = impl_->nextId++;
    t.request = std::move(request);
    t.done = std::move(done);
    t.sentAtPoll = impl_->polls;
    // Only the owning pointer moves into the map; `t` still refers to the same object.
    impl_->transfers.emplace(t.id, std::move(transfer));
    std::string error;
    // All three failures go through Finish rather than calling `done` here, so a caller always has
    // its id before the callback runs.
    if (!impl_->multi) {
        impl_->Finish(t, HttpResult::ConnectionError,
                      "HTTP: the client could not start: " + impl_->loadError);
    } else if (!impl_->Configure(t, error)) {
        impl_->Finish(t, HttpResult::ConnectionError, error);
    } else if (Api().curl_multi_add_handle(impl_->multi, t.easy) != CURLM_OK) {
        // The handle never joined the multi handle, so it is released here; with `easy` null,
        // Finish skips the removal.
        Api().curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        impl_->Finish(t, HttpResult::ConnectionError, "HTTP: cannot start the request for " + t.request.url);
    }
    return t.id;
}

void CurlHttpClient::Cancel(RequestId id) {
    auto found = impl_->transfers.find(id);
    if (found == impl_->transfers.end()) return;
    // Detached from curl first, because erasing the entry destroys the handle and the buffers curl
    // writes to.
    if (found->second->easy) Api().curl_multi_remove_handle(impl_->multi, found->second->easy);
    impl_->transfers.erase(found);
}

void CurlHttpClient::Poll() {
    ++impl_->polls;
    if (impl_->multi) {
        int running = 0;
        // Non-blocking: it does what the sockets allow now and returns.
        Api().curl_multi_perform(impl_->multi, &running);
        int left = 0;
        while (CURLMsg* message = Api().curl_multi_info_read(impl_->multi, &left)) {
            // Messages other than a finished transfer carry no result to read.
            if (message->msg != CURLMSG_DONE) continue;
            Impl::Transfer* transfer = nullptr;
            Api().curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Completed removes the handle from the multi handle, which invalidates `message`, so
            // nothing may read it afterwards.
            if (transfer) impl_->Completed(*transfer, message->data.result);
        }
    }
    // Taken out before any callback runs, so that a callback may send or cancel requests.
    std::vector<std::unique_ptr<Impl::Transfer>> due;
    for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
        // A request sent when `polls` was 7 has sentAtPoll 7: Poll 8 holds it back even if it has
        // finished, and Poll 9 is the first that may answer.
        if (it->second->finished && impl_->polls >= it->second->sentAtPoll + kPollsBeforeAnswer) {
            due.push_back(std::move(it->second));
            it = impl_->transfers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& transfer : due) {
        // The callback may be empty. `due` still owns the transfer, so the response stays valid
        // for the whole call.
        if (transfer->done) transfer->done(transfer->response);
    }
}

// Also counts requests that have finished but still wait for their callback.
size_t CurlHttpClient::Outstanding() const { return impl_->transfers.size(); }

}  // namespace engine
