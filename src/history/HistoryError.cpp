#include "history/HistoryError.h"

#include "history/DatabaseText.h"

std::string HistoryError::line() const {
    const char* what = "";
    switch (kind) {
        case Kind::BadUrl:
            what = "История TTFF: неверный адрес базы";
            break;
        case Kind::CannotOpen:
            what = "История TTFF: не удалось открыть базу";
            break;
        case Kind::CannotWrite:
            what = "История TTFF: не удалось сохранить серию";
            break;
        case Kind::CannotRead:
            what = "История TTFF: не удалось прочитать серии";
            break;
        case Kind::Spooled:
            what = "История TTFF: сервер недоступен, серия ждёт отправки в локальной очереди";
            break;
    }
    // The reason may be a server's own words: shown printable, whatever it sent.
    return detail.empty() ? std::string(what) : std::string(what) + ": " + databaseText(detail);
}
