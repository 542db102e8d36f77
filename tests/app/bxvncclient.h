#pragma once

// A small client of the remote-framebuffer protocol (RFB 3.3, raw pixels),
// enough to drive a program started with Qt's "vnc" platform as a user at a
// remote screen does: real pointer and key events into its windows, and the
// screen's pixels to see what it shows.

#include <QDeadlineTimer>
#include <QThread>
#include <QImage>
#include <QPoint>
#include <QTcpSocket>
#include <QtEndian>

class BxVncClient
{
public:
    // Connects and completes the handshake; false when no server answers
    // within the time given.
    bool connectTo(quint16 port, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            m_socket.abort();
            m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (m_socket.waitForConnected(1000))
                break;
            QThread::msleep(200);
        }
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return false;
        QByteArray version;
        if (!read(version, 12, deadline) || !version.startsWith("RFB "))
            return false;
        m_socket.write("RFB 003.003\n");
        QByteArray security;
        if (!read(security, 4, deadline) || qFromBigEndian<quint32>(security.constData()) != 1)
            return false;
        m_socket.write(QByteArray(1, '\1')); // shared
        QByteArray init;
        if (!read(init, 24, deadline))
            return false;
        m_width = qFromBigEndian<quint16>(init.constData());
        m_height = qFromBigEndian<quint16>(init.constData() + 2);
        QByteArray name;
        if (!read(name, qFromBigEndian<quint32>(init.constData() + 20), deadline))
            return false;
        // 32 bits a pixel, little-endian, 8 bits a channel: QImage's RGB32.
        const char pixelFormat[20] = { 0, 0, 0, 0, 32, 24, 0, 1, 0, char(255), 0, char(255), 0, char(255),
                                       16, 8, 0, 0, 0, 0 };
        m_socket.write(pixelFormat, sizeof pixelFormat);
        const char encodings[8] = { 2, 0, 0, 1, 0, 0, 0, 0 }; // raw only
        m_socket.write(encodings, sizeof encodings);
        return m_socket.waitForBytesWritten(timeoutMs) || m_socket.bytesToWrite() == 0;
    }

    QSize screenSize() const { return QSize(m_width, m_height); }

    // The whole screen as it is now; a null image when it does not come.
    QImage grab(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        char request[10] = { 3, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        qToBigEndian<quint16>(quint16(m_width), request + 6);
        qToBigEndian<quint16>(quint16(m_height), request + 8);
        m_socket.write(request, sizeof request);
        QImage screen(m_width, m_height, QImage::Format_RGB32);
        screen.fill(Qt::black);
        QByteArray header;
        if (!read(header, 4, deadline) || header.at(0) != 0)
            return QImage();
        const int rects = qFromBigEndian<quint16>(header.constData() + 2);
        for (int i = 0; i < rects; ++i) {
            QByteArray rect;
            if (!read(rect, 12, deadline) || qFromBigEndian<qint32>(rect.constData() + 8) != 0)
                return QImage();
            const int x = qFromBigEndian<quint16>(rect.constData());
            const int y = qFromBigEndian<quint16>(rect.constData() + 2);
            const int w = qFromBigEndian<quint16>(rect.constData() + 4);
            const int h = qFromBigEndian<quint16>(rect.constData() + 6);
            QByteArray pixels;
            if (!read(pixels, qint64(w) * h * 4, deadline))
                return QImage();
            for (int row = 0; row < h && y + row < m_height; ++row) {
                const int width = qMax(0, qMin(w, m_width - x));
                memcpy(screen.scanLine(y + row) + x * 4, pixels.constData() + qint64(row) * w * 4, size_t(width) * 4);
            }
        }
        return screen;
    }

    void moveTo(QPoint at) { pointer(at, 0); }

    void click(QPoint at)
    {
        pointer(at, 0);
        pointer(at, 1);
        pointer(at, 0);
    }

private:
    void pointer(QPoint at, int buttons)
    {
        char event[6] = { 5, char(buttons), 0, 0, 0, 0 };
        qToBigEndian<quint16>(quint16(at.x()), event + 2);
        qToBigEndian<quint16>(quint16(at.y()), event + 4);
        m_socket.write(event, sizeof event);
        m_socket.waitForBytesWritten(1000);
    }

    bool read(QByteArray &into, qint64 count, const QDeadlineTimer &deadline)
    {
        into.clear();
        while (into.size() < count) {
            if (m_socket.bytesAvailable() == 0
                && !m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return false;
            into += m_socket.read(count - into.size());
        }
        return true;
    }

    QTcpSocket m_socket;
    int m_width = 0;
    int m_height = 0;
};
