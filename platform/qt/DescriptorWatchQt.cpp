// Descriptor watches on Qt's socket notifier, which the event loop polls with its other sources.
#include "platform/DescriptorWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace tq {

namespace {

class NotifierWatch : public DescriptorWatch {
public:
    NotifierWatch(int fd, std::function<void()> readable)
        : m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance())),
          m_readable(std::move(readable)) {
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
            // The callback may destroy this watch: nothing of it is touched afterwards.
            const std::function<void()> call = m_readable;
            call();
        });
    }

    // The watch may go from inside the notifier's own signal: the notifier is stopped now and
    // deleted once the event loop is back.
    ~NotifierWatch() override {
        m_notifier->setEnabled(false);
        QObject::disconnect(m_notifier, nullptr, nullptr, nullptr);
        m_notifier->deleteLater();
    }

private:
    QSocketNotifier* m_notifier;
    std::function<void()> m_readable;
};

} // namespace

std::unique_ptr<DescriptorWatch> WatchReadable(int fd, std::function<void()> readable) {
    return std::make_unique<NotifierWatch>(fd, std::move(readable));
}

} // namespace tq
