#pragma once

// The Suframa manifest of one shipment, without a window: the house documents listed are
// checked, recorded under the next manifest number and batch, written as the five fixed-width
// files of the authority's system (database/edi/SUFRAMA.md) and the number is mailed to the
// desk. Numbers, recorded houses and files stand or fall together. The screen TFTxtSuframa
// installs the hooks.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}

// A text of exactly `largura` characters: cut when longer, blank-filled when shorter, after the
// text for side 'E', before it for 'D'.
QString formatString(const QString& texto, int largura, QChar lado);

// One row of dbo.view_arquivo_txt_suframa (one NF of a house), values as the database gives
// their text.
struct TNotaSuframa {
    int house = 0;
    QString remCnpj, remNome, remInscEst, remEstado, remEndereco, remCep;
    QString destCnpj, destCep;
    QString emissao;  // yyyy-mm-dd..., empty when null
    QString codFiscal;
    QString valorTotalNotas, peso, baseCalculo, valorIcms, frete;
    QString numeroNF, dataNF, valorNF;
    QString incentivo, inscSuframa;
};

// The forwarder's company group (dbo.view_relatorio_awb_grupoempresa).
struct TGrupoSuframa {
    QString cgc, nome, inscEst, endereco, cep, sigEstado;
};

// The five files' records of one sending; `houses` in list order (a repeated one again), `notas`
// every NF row of those houses in the view's order.
struct TRegistrosSuframa {
    QStringList manifest, remetent, conhecim, notaFis, transpor;
};
TRegistrosSuframa RegistrosSuframa(const TGrupoSuframa& grupo, int manifesto, const QDate& hoje,
                                   const QList<int>& houses, const QList<TNotaSuframa>& notas,
                                   const QString& opcaoDebito);

struct TTelaSuframa {
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    // The progress label ("Gerando Arquivo : MANIFEST.TXT", "Enviando e-mail...").
    std::function<void(const QString&)> rotulo;
    // The files are written and the mail handled: the progress is put away before the last word.
    std::function<void()> concluido;
};

struct TEnvioSuframa {
    int grupo = 0;           // company group of the houses
    QString serie;           // their series
    QList<int> houses;
    QString opcaoDebito;     // the chosen item ("1 - CREDENCIADO" ...); empty when none
    bool cea = true;         // "Manifesto C&A"
};

struct TResultadoSuframa {
    int manifesto = 0;  // 0 when nothing was sent
    int lote = 0;
    QStringList arquivos;
    bool emailEnviado = false;
};

class TManifestoSuframa {
public:
    TManifestoSuframa(korv::db::Connection& conexao, TTelaSuframa tela);

    // The number the next sending should take (shown on the screen; taken only by Envia).
    int ProximoManifesto();
    // Empty when the house may be sent; else the warning to show.
    QString ConfereHouse(int house, int grupo, const QString& serie);
    // The sending; `grupoTransportador` the forwarder's (logged) company group.
    TResultadoSuframa Envia(const TEnvioSuframa& envio, int grupoTransportador, const QString& pasta,
                            const QDateTime& agora = QDateTime::currentDateTime());

private:
    void mensagem(const QString& texto, const QString& titulo, int icone);
    void rotulo(const QString& texto);
    QList<TNotaSuframa> notas(const TEnvioSuframa& envio);
    // Mails the manifest's number to `destinatarios` (a list separated by commas).
    void enviaEmail(const TEnvioSuframa& envio, int manifesto, const QString& destinatarios, const QDateTime& agora,
                    TResultadoSuframa& r);

    korv::db::Connection& m_conexao;
    TTelaSuframa m_tela;
};

// The Suframa folder: the setting SUFRAMA_PASTA, else SUFRAMA/TEMP of the working folder.
QString PastaSuframa(korv::db::Connection& conexao);
