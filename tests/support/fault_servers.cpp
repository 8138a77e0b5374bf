/*
 * Two loopback servers that a well-behaved client must refuse. FaultServer listens on a port the
 * system picks and serves one connection at a time on its own thread. It polls every kPollMs so
 * the destructor's stopping_ flag is seen, reads the request head, and then sends non-HTTP bytes
 * or a chunked body that never ends. SelfSignedServer makes a P-256 key and a certificate signed
 * with that same key, and serves every POST with a fixed JSON recognition result through an
 * httplib::SSLServer on its own thread. Its destructor stops and joins that thread before the key
 * and certificate are freed.
 */
#include "support/fault_servers.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace lumora::test {
namespace {

// Bounds how long the destructor's join waits for serve() to notice stopping_.
constexpr int kPollMs = 20;

bool sendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process.
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        // A partial send only drops what went out; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads until the client's header block has ended, the client is silent for a while, or it left.
void readRequestHead(int connection) {
    std::string head;
    char buffer[4096];
    pollfd watched{connection, POLLIN, 0};
    // The end-of-headers mark is searched in everything read so far; a client silent for 1000 ms
    // also ends the read.
    while (head.find("\r\n\r\n") == std::string::npos && ::poll(&watched, 1, 1000) > 0) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

FaultServer::FaultServer(Behaviour behaviour) : behaviour_(behaviour) {
    listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, so bind takes any free one and getsockname reads it
    // back into the same address.
    socklen_t length = sizeof address;
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listening_, 16) != 0 ||
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the fault server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, after port_ is set, so url() is valid once the constructor returns.
    thread_ = std::thread([this] { serve(); });
}

FaultServer::~FaultServer() {
    // serve() sees the flag within kPollMs, and the endless chunk loop checks it between chunks.
    stopping_ = true;
    thread_.join();
    ::close(listening_);
}

std::string FaultServer::url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

void FaultServer::serve() {
    pollfd watched{listening_, POLLIN, 0};
    while (!stopping_) {
        // Timeouts and poll errors just go round to check stopping_ again.
        if (::poll(&watched, 1, kPollMs) <= 0) {
            continue;
        }
        const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            // Served on this thread: a second client waits in the backlog of 16 until this answer
            // ends.
            answer(connection);
            ::close(connection);
        }
    }
}

void FaultServer::answer(int connection) {
    // Only the head is consumed, so the client has finished sending before the reply starts.
    readRequestHead(connection);
    if (behaviour_ == Behaviour::Garbage) {
        static constexpr char kGarbage[] = "\x16\x03\x01 no http here \xff\xfe\r\n\r\n";
        sendAll(connection, std::string_view(kGarbage, sizeof kGarbage - 1));
        return;
    }
    if (!sendAll(connection,
                 "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                 "Transfer-Encoding: chunked\r\n\r\n")) {
        return;
    }
    // The size line is hex: 10000 is 65536, matching the 0x10000 spaces; no zero-size chunk ever
    // follows, so the body has no end.
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    // Until the client gives up: a failed send means it has closed the connection.
    while (!stopping_ && sendAll(connection, chunk)) {
    }
}

struct SelfSignedServer::State {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

SelfSignedServer::SelfSignedServer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.key = EVP_EC_gen("P-256");
    s.certificate = X509_new();
    // Version value 2 means an X.509 v3 certificate.
    X509_set_version(s.certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(s.certificate), 1);
    // Valid from a minute ago to an hour ahead, so the dates pass and only the signer makes the
    // certificate untrusted.
    X509_gmtime_adj(X509_getm_notBefore(s.certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(s.certificate), 3600);
    X509_set_pubkey(s.certificate, s.key);
    X509_NAME* name = X509_get_subject_name(s.certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer set to the subject; signing with the same key below makes it self-signed.
    X509_set_issuer_name(s.certificate, name);
    X509_sign(s.certificate, s.key, EVP_sha256());

    s.server = std::make_unique<httplib::SSLServer>(s.certificate, s.key);
    s.server->Post(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"words_result_num":1,"words_result":[{"words":"不该读到"}]})",
                             "application/json");
    });
    s.port = s.server->bind_to_any_port("127.0.0.1");
    // s lives on the heap behind state_, so its reference stays valid for the thread's whole life.
    s.thread = std::thread([&s] { s.server->listen_after_bind(); });
    // Served once it takes connections; bounded, as every wait in the tests.
    for (int tries = 0; tries < 500 && !s.server->is_running(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SelfSignedServer::~SelfSignedServer() {
    state_->server->stop();
    state_->thread.join();
    // Freed only after the join, once the server can no longer use them.
    X509_free(state_->certificate);
    EVP_PKEY_free(state_->key);
}

std::string SelfSignedServer::url(std::string_view target) const {
    return "https://127.0.0.1:" + std::to_string(state_->port) + std::string(target);
}

}  // namespace lumora::test
