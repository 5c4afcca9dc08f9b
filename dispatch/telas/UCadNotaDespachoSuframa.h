#pragma once

// "Envio Suframa" of the dispatch-note screen: for a note bound for Manaus (destination airport
// "MAO" or a delivery place in "AM") it opens the Suframa page of the web application and then
// waits for the manifest number that page records, asking once a second until one shows in
// "Manifesto Suframa" (also across page changes; it stops when the screen closes).
//
// The screen's timer only asks and shows: the look-up runs on a thread of its own with a session
// of its own, so a slow database never holds the screen, and a tick while a look-up is under
// way asks nothing.

#include <QObject>
#include <QThread>
#include <memory>

#include "platform/db/Connection.h"

class QTimer;
class TFCadNotaDespacho;

// The look-up, on the polling thread.
class ConsultaSuframaND : public QObject {
    Q_OBJECT
public:
    explicit ConsultaSuframaND(korv::db::ConnectionSettings conexao) : m_configuracao(std::move(conexao)) {}
    ~ConsultaSuframaND() override;
public slots:
    void consulta(int grupo, int numero);
signals:
    // The number found, empty when none yet (or when the look-up failed: the next tick asks again).
    void respondeu(int grupo, int numero, const QString& numeroSuframa);

private:
    korv::db::ConnectionSettings m_configuracao;
    std::unique_ptr<korv::db::Connection> m_conexao;
};

class TSuframaND : public QObject {
    Q_OBJECT
public:
    explicit TSuframaND(TFCadNotaDespacho& tela);
    ~TSuframaND() override;

    void btnSuframaClick();
    QTimer* Timer1 = nullptr;  // 1 s, off until a Suframa sending

private:
    void Timer1Timer();
    void recebe(int grupo, int numero, const QString& numeroSuframa);
    bool destinoManaus() const;

    TFCadNotaDespacho& m_tela;
    QThread m_linha;
    ConsultaSuframaND* m_consulta = nullptr;
    bool m_consultando = false;
};

// Builds the "Envio Suframa" button beside the manifest number.
void LigaSuframaND(TFCadNotaDespacho& tela);
