#pragma once

namespace lb {

// How long the uploader waits for the server and between rounds; tests shorten them.
struct UploadTimings {
    int connectTimeoutSeconds = 5;  // libpq connect_timeout
    int statementTimeoutMs = 10000; // the server's own limit on one statement
    int callDeadlineMs = 15000;     // the watchdog's: a hung server's call ends here
    int keepaliveIdleSeconds = 10;
    int pollMs = 1000;         // between looks at an empty outbox
    int heartbeatMs = 10000;   // an idle connection is checked this often
    int backoffFirstMs = 1000; // after a failure; doubles up to backoffMaxMs
    int backoffMaxMs = 4000;   // low: a server back after an outage is caught up with at once
    int slowCallMs = 3000;     // a call still waiting this long says the server does not answer
    int batchEntries = 100;    // entries per server transaction
    int masterPollMs = 5000;   // between looks for master-data changes with no notice, and between pulls in a catch-up
};

} // namespace lb
