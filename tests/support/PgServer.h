// A PostgreSQL 15 server of a test's (or a benchmark's) own: Debian's initdb and pg_ctl
// make and start it in a temporary folder, listening on a Unix socket in that folder and on
// a free loopback port. PostgreSQL refuses to run as root, so as root the server runs as
// the user nobody. The superuser "admin" logs in over the socket without a password; every
// other role needs its password (scram-sha-256), on the socket and on the port alike.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/AsNobody.h"

namespace de4::test {

inline constexpr const char* kPgBin = "/usr/lib/postgresql/15/bin";

class PgServer {
  public:
    PgServer() = default;
    ~PgServer() {
        Stop();
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Why no server can be started here: "" when PostgreSQL 15's programs are installed.
    static std::string Missing() {
        for (const char* program : {"initdb", "pg_ctl", "postgres"}) {
            if (::access((std::string(kPgBin) + "/" + program).c_str(), X_OK) != 0) {
                return std::string("PostgreSQL 15 is not installed (") + kPgBin + "/" + program +
                       " is missing; scripts/bootstrap installs the package postgresql)";
            }
        }
        return {};
    }

    // Makes the server's folder and starts it; false with `error` set when it did not.
    bool Start(std::string& error) {
        char pattern[] = "/tmp/de4-pg-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            error = "no temporary folder";
            return false;
        }
        dir_ = pattern;
        ::chmod(dir_.c_str(), 0755);
        for (const std::string& folder : {Data(), Socket(), dir_ + "/log"}) {
            ::mkdir(folder.c_str(), 0700);
            OwnedByServer(folder);
        }
        if (!Run({std::string(kPgBin) + "/initdb", "-D", Data(), "-U", "admin", "-E", "UTF8",
                  "--locale=C.UTF-8", "--auth-local=trust", "--auth-host=scram-sha-256"},
                 error)) {
            return false;
        }
        WriteConfig();
        // Another server (of a test run beside this one) may take the free port first.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = FreePort();
            if (Resume(error)) {
                return true;
            }
        }
        return false;
    }

    // Starts the server (again, after Stop) on its port.
    bool Resume(std::string& error) {
        return Run({std::string(kPgBin) + "/pg_ctl", "-D", Data(), "-l", dir_ + "/log/server.log",
                    "-o", "-p " + std::to_string(port_), "-w", "-t", "60", "start"},
                   error);
    }

    void Stop() {
        if (!dir_.empty() && std::filesystem::exists(Data() + "/postmaster.pid")) {
            std::string ignored;
            Run({std::string(kPgBin) + "/pg_ctl", "-D", Data(), "-m", "fast", "-w", "stop"},
                ignored);
        }
    }

    int Port() const { return port_; }
    const std::string& Folder() const { return dir_; }
    std::string Socket() const { return dir_ + "/socket"; }

    // Runs SQL as the superuser in `database`: "" on success, else the error; the rows,
    // each a line of its cells separated by '|', in `rows`.
    std::string Sql(const std::string& sql, const std::string& database = "postgres",
                    std::string* rows = nullptr) const {
        const std::string conninfo = "host=" + Socket() + " port=" + std::to_string(port_) +
                                     " user=admin dbname=" + database;
        PGconn* conn = PQconnectdb(conninfo.c_str());
        std::string error;
        if (PQstatus(conn) != CONNECTION_OK) {
            error = PQerrorMessage(conn);
        } else {
            PGresult* result = PQexec(conn, sql.c_str());
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                error = PQresultErrorMessage(result);
            } else if (rows != nullptr) {
                rows->clear();
                for (int r = 0; r < PQntuples(result); ++r) {
                    for (int c = 0; c < PQnfields(result); ++c) {
                        *rows += (c > 0 ? "|" : "") + std::string(PQgetvalue(result, r, c));
                    }
                    *rows += "\n";
                }
            }
            PQclear(result);
        }
        PQfinish(conn);
        return error;
    }

    // A role that logs in with `password`, and a database it owns.
    std::string Depot(const std::string& role, const std::string& password,
                      const std::string& database) const {
        std::string error = Sql("CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'");
        if (error.empty()) {
            error = Sql("CREATE DATABASE " + database + " OWNER " + role +
                        " ENCODING 'UTF8' TEMPLATE template0");
        }
        return error;
    }

  private:
    std::string Data() const { return dir_ + "/data"; }

    static void OwnedByServer(const std::string& path) {
        if (::geteuid() == 0) {
            (void)!::chown(path.c_str(), 65534, 65534);
        }
    }

    static int FreePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(s);
        return port;
    }

    void WriteConfig() const {
        std::ofstream conf(Data() + "/postgresql.conf", std::ios::app);
        conf << "listen_addresses = '127.0.0.1'\nunix_socket_directories = '" << Socket()
             << "'\nfsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                "max_connections = 60\nshared_buffers = 64MB\n";
        std::ofstream hba(Data() + "/pg_hba.conf", std::ios::trunc);
        hba << "local all admin trust\nlocal all all scram-sha-256\n"
               "host all all 127.0.0.1/32 scram-sha-256\n";
    }

    // Runs a program of PostgreSQL's as the server's user, its output into the log.
    bool Run(const std::vector<std::string>& args, std::string& error) const {
        const std::string log = dir_ + "/commands.log";
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            if (::geteuid() == 0 && !BecomeNobody()) {
                ::_exit(126);
            }
            std::vector<char*> argv;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return true;
        }
        std::ifstream in(log);
        error = args[0] + " failed: " +
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return false;
    }

    std::string dir_;
    int port_ = 0;
};

}  // namespace de4::test
