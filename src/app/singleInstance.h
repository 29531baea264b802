// One desktop application per user: the first start holds a lock file in the
// runtime folder and listens on a local socket beside it; a later start hands its
// file argument (or an empty line) to the first over that socket and ends.
//
// DESIGN
// Threads: everything runs on the user-interface thread; the local server reports
// each message through the event loop, so filesHanded arrives as any other signal.
// Order: the lock is taken before the socket is listened on, so a start that finds
// the lock held knows a first instance exists and retries its connection while
// that one is still starting up.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace korval {

enum class ginstanceRole {
    first,       // this start runs the application
    handedOver,  // another instance runs and took the file argument
    unreachable, // another instance holds the lock but does not answer
};

class gsingleInstance final : public QObject {
    Q_OBJECT
public:
    // folder: where the lock and the socket live (the runtime folder).
    explicit gsingleInstance(const QString& folder, QObject* parent = nullptr);
    ~gsingleInstance() override;

    // file: the absolute path a later start hands over, or empty.
    ginstanceRole claim(const QString& file);

signals:
    // A later start asked this one to come to the front; file is empty or the
    // station to open.
    void activationAsked(const QString& file);

private:
    void readFrom(class QLocalSocket* socket);
    bool handOver(const QString& file);

    QString socketPath_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace korval
