#pragma once

#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

// Root reads, writes and searches everything whatever the modes say. For a
// test of what an unreadable file or folder does, this scope takes that
// power (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH) out of the calling
// thread's effective capabilities, so the modes bind root too, and gives it
// back at the end. Other users are bound by the modes anyway.
class TModesBind {
public:
    TModesBind()
    {
        if (::geteuid() != 0) {
            binds_ = true;
            return;
        }
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            whyNot_ = QStringLiteral("cannot read the capabilities of the test");
            return;
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (::syscall(SYS_capset, &header_, reduced) != 0) {
            whyNot_ = QStringLiteral("cannot give up the power to override file modes");
            return;
        }
        binds_ = true;
        restore_ = true;
    }
    ~TModesBind()
    {
        if (restore_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    TModesBind(const TModesBind &) = delete;
    TModesBind &operator=(const TModesBind &) = delete;

    bool Binds() const { return binds_; }
    const QString &WhyNot() const { return whyNot_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool binds_ = false;
    bool restore_ = false;
    QString whyNot_;
};

} // namespace TestSupport
