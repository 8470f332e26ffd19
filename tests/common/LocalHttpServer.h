// A small HTTP server on the loopback interface for tests of the program's web requests: scripted answers by
// path, every request recorded, and a path that accepts and never answers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qm::test {

// Served from its own thread, one connection at a time; the test thread scripts answers with Set
// and reads the record with GetRequests.
class LocalHttpServer {
public:
    struct Answer {
        // A constructor rather than an aggregate: tables give only the leading fields.
        Answer(int status = 200, std::string body = {}, std::vector<std::string> headers = {}, bool silent = false)
            : status(status), body(std::move(body)), headers(std::move(headers)), silent(silent) {}
        int status;
        std::string body;
        std::vector<std::string> headers; // "Name: value"
        bool silent;                      // accept the request and never answer
    };
    struct Request {
        std::string target; // path and query as sent
        std::string head;   // request line and headers
    };

    // The address's port is left at zero, so the kernel picks a free loopback port, which
    // getsockname then reads back into m_port.
    LocalHttpServer() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 16);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The pipe exists only to wake the serving thread for shutdown; if it cannot be made, both
        // ends stay at -1.
        if (pipe(m_stop) != 0)
            m_stop[0] = m_stop[1] = -1;
        m_thread = std::thread([this] { Serve(); });
    }
    // One byte on the stop pipe makes Serve's poll return through fds[1], so the join ends; silent
    // connections are closed only after that, so their clients see the connection end only when
    // the server is destroyed.
    ~LocalHttpServer() {
        if (write(m_stop[1], "x", 1) < 0) {
        }
        m_thread.join();
        for (int fd : m_silent)
            close(fd);
        close(m_listen);
        close(m_stop[0]);
        close(m_stop[1]);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int GetPort() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // The answer for a path (without the query); unknown paths get 404.
    void Set(const std::string& path, Answer answer) {
        std::lock_guard lock(m_mutex);
        m_answers[path] = std::move(answer);
    }
    std::vector<Request> GetRequests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve() {
        for (;;) {
            // Waits with no timeout on both the listening socket and the stop pipe; a failed poll
            // just tries again.
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            int client = accept(m_listen, nullptr, nullptr);
            if (client >= 0)
                Handle(client);
        }
    }

    // Reads until the blank line that ends the headers, giving up after 5 seconds without data or
    // when the client closes; a request body is not read apart from what arrives together with the
    // head.
    void Handle(int client) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd fd{client, POLLIN, 0};
            if (poll(&fd, 1, 5000) <= 0)
                break;
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            head.append(buffer, static_cast<size_t>(n));
        }
        // The target is the text between the first two spaces: "GET /a?b=1 HTTP/1.1" gives
        // "/a?b=1", and the lookup strips the query, giving "/a". Without two spaces the target is
        // empty and gets 404.
        const size_t firstSpace = head.find(' ');
        const size_t secondSpace = head.find(' ', firstSpace + 1);
        std::string target = firstSpace == std::string::npos || secondSpace == std::string::npos
                                 ? std::string()
                                 : head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        Answer answer;
        answer.status = 404;
        answer.body = "<html><body>Not found</body></html>";
        {
            std::lock_guard lock(m_mutex);
            // Every request is recorded before its answer is looked up, so silent and 404 requests
            // show in GetRequests too.
            m_requests.push_back({target, head});
            auto found = m_answers.find(target.substr(0, target.find('?')));
            if (found != m_answers.end())
                answer = found->second;
        }
        // A silent request's socket is kept open and unanswered, and Handle returns at once, so
        // later connections are still served.
        if (answer.silent) {
            m_silent.push_back(client);
            return;
        }
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " Status\r\nConnection: close\r\n";
        for (const auto& header : answer.headers)
            reply += header + "\r\n";
        // 204 and 304 carry neither a body nor a Content-Length header; every other status sends
        // the body with its exact length.
        if (answer.status != 204 && answer.status != 304)
            reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        reply += "\r\n";
        if (answer.status != 204 && answer.status != 304)
            reply += answer.body;
        // Loops over partial sends and stops at the first failure; MSG_NOSIGNAL keeps a client
        // that has already closed from raising SIGPIPE.
        for (size_t sent = 0; sent < reply.size();) {
            ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        close(client);
    }

    int m_listen = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    // Guards m_answers and m_requests, which both threads use; m_silent is touched only by the
    // serving thread until the destructor's join.
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<Request> m_requests;
    std::vector<int> m_silent;
};

} // namespace qm::test
