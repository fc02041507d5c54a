// What the user is told of the link: the words both front ends use for each failure and
// for the end of each exchange. The window shows them in its information boxes, de4tool
// prints them.
#pragma once

#include <string>
#include <string_view>

#include "link/LinkHost.h"
#include "link/LinkResult.h"

namespace de4 {

inline constexpr std::string_view kMsgStationUnavailable = "Радіостанція недоступна!";
inline constexpr std::string_view kMsgWrongAcknowledge = "Невірна квитанція!";
inline constexpr std::string_view kMsgProgrammingDone = "Програмування завершено";
inline constexpr std::string_view kMsgReadFailed = "Зчитування РПЗУ області пульта не відбулося";
inline constexpr std::string_view kMsgReadDone = "РПЗУ зчитано";
inline constexpr std::string_view kMsgBadChecksum = "Невірна контрольна сума РПЗУ";
inline constexpr std::string_view kMsgOpenFailed = "Не вдалося відкрити порт ";
inline constexpr std::string_view kMsgCancelled = "Обмін зі станцією скасовано";
inline constexpr std::string_view kMsgDialoutHint =
    "Додайте користувача до групи dialout (sudo usermod -aG dialout $USER) і увійдіть знову.";

// "Не вдалося відкрити порт com1 (/dev/ttyS0): <reason>", with the dialout hint on a
// second line when access was refused (`accessDenied`) where the group dialout grants it
// (`accessByDialoutGroup`, CommPort::AccessByDialoutGroup). A port named by its device is
// named once: "Не вдалося відкрити порт /dev/ttyUSB0: <reason>".
std::string OpenFailureText(std::string_view portName, std::string_view device,
                            std::string_view reason, bool accessDenied, bool accessByDialoutGroup);

// The message of a failed exchange: a missing or refused reply is "Радіостанція
// недоступна!", a wrong echo "Невірна квитанція!", a missing block "Зчитування РПЗУ
// області пульта не відбулося", a cancel "Обмін зі станцією скасовано". "" for a success
// and for Busy, which nobody is told of.
std::string FailureMessage(const LinkResult& result);

// "Програмування завершено" or "РПЗУ зчитано".
std::string_view DoneMessage(LinkExchange exchange);

// A host that tells the user in these words: each failure and each success the link
// reports becomes its message, handed to ShowInformation at that moment.
class MessageLinkHost : public LinkHost {
  public:
    // A modal information box titled "Information" with the text and one OK button;
    // returns once the user has closed it. A front end without a window prints the text.
    virtual void ShowInformation(std::string_view text) = 0;

    void ShowFailure(const LinkResult& failure) override;
    void ShowDone(LinkExchange exchange) override;
};

}  // namespace de4
