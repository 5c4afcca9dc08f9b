#pragma once

// The airlines' invoice files, without widgets: one line per charged AWB in each airline's own
// layout. An importer reads the lines of a file (through a line source that moves the counter,
// so that the layouts that read a block at once advance the same progress), stages every AWB it
// charges under the run's web session, and stages the invoice's header; the carrier invoice
// check then loads the staged invoice.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"

// A line of a file the importer cannot read: the run ends with this message.
class EImportacaoFaturaCia : public std::runtime_error {
public:
    explicit EImportacaoFaturaCia(const QString& texto) : std::runtime_error(texto.toStdString()), mensagem(texto) {}
    QString mensagem;
};

// The lines of a file (Windows-1252, lines ended by CR LF or LF), with the counter of the lines
// read so far; `avancou` follows the counter.
class FonteLinhasFatura {
public:
    explicit FonteLinhasFatura(const QByteArray& conteudo);
    static FonteLinhasFatura DoArquivo(const QString& caminho);
    int Total() const { return int(m_linhas.size()); }
    int Lidas() const { return m_lidas; }
    // The next line; false at the end of the file.
    bool Proxima(QString& linha);
    std::function<void(int lidas)> avancou;

private:
    QStringList m_linhas;
    int m_lidas = 0;
};

// The header the clerk types.
struct CabecalhoFaturaCia {
    QString transportadora;
    QString fatura;  // a whole number
    QDate periodoInicio, periodoFim, emissao, vencimento;
};

// The catalogued check sheet of an airline's file (dbo.config_relatorio).
constexpr int kRelatorioConferenciaFaturaCia = 2172;

class IImportaFaturaCia {
public:
    virtual ~IImportaFaturaCia() = default;
    // Whether the sheet of the check can be asked for; the refusal's text otherwise.
    virtual QString GeraPlanilhaConferencia() = 0;
    virtual void SetAwb(const QDate& data, const QString& awb, const QString& origem, const QString& destino,
                        korv::db::Currency valor, const QString& letra) = 0;
    virtual void setFatura(const CabecalhoFaturaCia& cabecalho) = 0;
    virtual void ProcessaLinha(const QString& linha, FonteLinhasFatura& fonte) = 0;
};

class TImportaFaturaCia : public IImportaFaturaCia {
public:
    TImportaFaturaCia(korv::db::Connection* conexao, QString sessao);

    QString GeraPlanilhaConferencia() override;
    void SetAwb(const QDate& data, const QString& awb, const QString& origem, const QString& destino, korv::db::Currency valor,
                const QString& letra) override;
    void setFatura(const CabecalhoFaturaCia& cabecalho) override;

    // The importer of the carrier ("GOL", "VRG", "WZT", "TAM"); null for any other.
    static std::unique_ptr<TImportaFaturaCia> Cria(const QString& transportadora, korv::db::Connection* conexao,
                                                   const QString& sessao);
    // Reads every line of the source.
    void LeArquivoFaturaCia(FonteLinhasFatura& fonte);
    // The refusal of a header that cannot be imported ("Informe a Fatura!", ...); empty when it can.
    static QString ConfereCabecalho(const CabecalhoFaturaCia& cabecalho);
    // The run: the file's AWBs and then the header are staged. A line that cannot be read ends
    // the run (EImportacaoFaturaCia) and a file without AWBs answers false; either way nothing
    // of the run stays staged.
    bool Importa(FonteLinhasFatura& fonte, const CabecalhoFaturaCia& cabecalho);
    // The end of the run: the session's import mark goes.
    void Encerra();
    // Forgets what this run staged (a failed run, a file without items).
    void DescartaEncenado();

    // The lines of the check sheet's request to the report service (catalogued report, by the
    // run's web session), once the check refused nothing.
    QStringList LinhasPlanilhaConferencia() const;

    const QString& Sessao() const { return m_sessao; }
    int AwbsEncenados() const { return m_awbs; }

protected:
    // The AWB the database knows for one of the numbers (in the order given); empty when none
    // matches exactly one waybill.
    QString VerificaAwb(const QString& transportadora, const QStringList& candidatos, const QString& origem,
                        const QString& destino, const QString& dataTexto);
    korv::db::Connection* m_conexao;

private:
    QString m_sessao;
    QString m_transportadora;
    QString m_fatura;  // as typed
    bool m_temAwb = false;
    bool m_temFatura = false;
    int m_awbs = 0;
};

class TImportaFaturaCiaGol : public TImportaFaturaCia {
public:
    using TImportaFaturaCia::TImportaFaturaCia;
    void ProcessaLinha(const QString& linha, FonteLinhasFatura& fonte) override;
    // The numbers tried for a serial, in order.
    static QStringList CandidatosAwb(qint64 serial);
    std::function<void(const QString& mensagem)> aviso;

private:
    QString siglaDaVia(const QString& via);
    QHash<QString, QString> m_vias;
};

class TImportaFaturaCiaVarig : public TImportaFaturaCia {
public:
    using TImportaFaturaCia::TImportaFaturaCia;
    void ProcessaLinha(const QString& linha, FonteLinhasFatura& fonte) override;
};

class TImportaFaturaCiaWZT : public TImportaFaturaCia {
public:
    using TImportaFaturaCia::TImportaFaturaCia;
    void ProcessaLinha(const QString& linha, FonteLinhasFatura& fonte) override;

private:
    QString siglaDaCidade(const QString& cidade);
    QHash<QString, QString> m_cidades;
};

class TImportaFaturaCiaTam : public TImportaFaturaCia {
public:
    using TImportaFaturaCia::TImportaFaturaCia;
    void ProcessaLinha(const QString& linha, FonteLinhasFatura& fonte) override;
};

// An amount with the decimal comma; nullopt when it is none.
std::optional<korv::db::Currency> ValorFaturaCia(QString texto);
// A date "dd/mm/yyyy" at the start of the text; invalid when it is none.
QDate DataFaturaCia(const QString& texto);
