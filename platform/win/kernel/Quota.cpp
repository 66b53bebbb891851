#include "platform/win/kernel/Quota.h"

#include <sys/quota.h>
#include <unistd.h>

#include <limits>
#include <map>
#include <string>

#include "platform/win/kernel/SystemCalls.h"

namespace quorvel::kernel {

namespace {

constexpr ULONGLONG kNoLimit = std::numeric_limits<ULONGLONG>::max();

ULONGLONG SaturatingProduct(ULONGLONG a, ULONGLONG b) {
    ULONGLONG product = 0;
    return __builtin_mul_overflow(a, b, &product) ? kNoLimit : product;
}

// Per quota device: the monotonic time until which its last refusal stands.
std::map<std::string, std::int64_t>& Refusals() {
    static std::map<std::string, std::int64_t> refusals;
    return refusals;
}

// The process never changes its user, so the id is asked once.
int UserId() {
    static const int id = static_cast<int>(::getuid());
    return id;
}

}  // namespace

ULONGLONG RemainingQuota(const DriveEntry& drive) {
    if (drive.QuotaDevice.empty()) return kNoLimit;
    std::map<std::string, std::int64_t>& refusals = Refusals();
    const std::int64_t now = Calls().MonotonicMillis();
    if (const auto refused = refusals.find(drive.QuotaDevice); refused != refusals.end()) {
        if (now < refused->second) return kNoLimit;
        refusals.erase(refused);
    }
    struct dqblk quota {};
    if (Calls().QuotaCtl(QCMD(Q_GETQUOTA, USRQUOTA), drive.QuotaDevice.c_str(), UserId(),
                         reinterpret_cast<char*>(&quota)) != 0) {
        refusals.emplace(drive.QuotaDevice, now + kQuotaRefusalMillis);
        return kNoLimit;
    }
    // Quotas are on here: a limit may be set at any moment, so every reading asks again.
    if ((quota.dqb_valid & QIF_BLIMITS) == 0 || quota.dqb_bhardlimit == 0) return kNoLimit;
    const ULONGLONG limit = SaturatingProduct(quota.dqb_bhardlimit, QIF_DQBLKSIZE);
    const ULONGLONG used = (quota.dqb_valid & QIF_SPACE) != 0 ? quota.dqb_curspace : 0;
    return limit > used ? limit - used : 0;
}

void ForgetQuotaRefusals() { Refusals().clear(); }

}  // namespace quorvel::kernel
