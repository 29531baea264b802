// The single-instance lock and the local socket that hands over a file argument.
#include "app/singleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace korval {

namespace {

// How long a later start waits for a first one that is still starting.
constexpr int handOverMs = 3000;
constexpr int retryMs = 100;
// Bounded read of outside input: a path and its line feed.
constexpr qint64 longestMessage = 8192;

}  // namespace

gsingleInstance::gsingleInstance(const QString& folder, QObject* parent)
    : QObject(parent),
      socketPath_(QDir(folder).filePath("korval.socket")),
      lock_(QDir(folder).filePath("korval.lock")) {
    // A lock left by a process that died is taken over at once.
    lock_.setStaleLockTime(0);
}

gsingleInstance::~gsingleInstance() {
    if (server_) server_->close();
}

ginstanceRole gsingleInstance::claim(const QString& file) {
    if (!lock_.tryLock(0)) return handOver(file) ? ginstanceRole::handedOver : ginstanceRole::unreachable;
    QLocalServer::removeServer(socketPath_);  // a socket file left by a crash
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(socketPath_);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return ginstanceRole::first;
}

void gsingleInstance::readFrom(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestMessage) socket->abort();
        return;
    }
    QByteArray line = socket->readLine(longestMessage);
    if (line.endsWith('\n')) line.chop(1);
    const QString file = QString::fromUtf8(line);
    socket->disconnectFromServer();
    emit activationAsked(file);
}

bool gsingleInstance::handOver(const QString& file) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < handOverMs) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(retryMs)) {
            socket.write(file.toUtf8() + '\n');
            return socket.waitForBytesWritten(handOverMs) || socket.bytesToWrite() == 0;
        }
        QThread::msleep(retryMs);
    }
    return false;
}

}  // namespace korval
