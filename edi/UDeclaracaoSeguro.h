#pragma once

// The cargo-insurance declaration of a period, without a window: the preparation selects the NFs
// to declare into two work tables of this session (air and road, named per screen), and the
// generation writes them as the insurer's 69-character lines into KORVELTA_AER.TXT and
// KORVELTA_ROD.TXT of the working folder and mails both to the insurer, or, when their total is
// over the limit, to the IT and management list instead. The screen TFRelAfretamento installs
// the hooks.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QSaveFile;

namespace korv::db {
class Connection;
}

struct TTelaSeguro {
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    // Without a hook the answer is No.
    std::function<bool(const QString& texto, const QString& titulo)> pergunta;
    std::function<void(const QString&)> status;
};

struct TResultadoSeguro {
    QString arquivoAereo, arquivoRodoviario;  // empty when nothing was written
    QString totalAereo, totalRodoviario, total;  // decimal texts
    int linhasAereo = 0, linhasRodoviario = 0;
    bool enviado = false;
    bool acimaDoLimite = false;
};

class TDeclaracaoSeguro {
public:
    // `instancia` names the session's work tables, one pair per screen.
    TDeclaracaoSeguro(korv::db::Connection& conexao, TTelaSeguro tela, const QString& instancia);

    // Replaces the work tables by the NFs of the period; answers the number of rows (air, road).
    std::pair<int, int> Prepara(const QDate& inicio, const QDate& fim);
    bool Preparado() const;
    // Writes both files into `pasta` from what was last prepared and mails them. `limite` is the
    // screen's text, read as an amount; a limit that is no amount, or no preparation, is said and
    // nothing is written.
    TResultadoSeguro Gera(const QString& limite, const QString& pasta,
                          const QDateTime& agora = QDateTime::currentDateTime());

    QString tabelaAerea() const;
    QString tabelaRodoviaria() const;

private:
    // Writes the table's declaration lines (dbo.linha_declaracao_seguro) as they arrive, CR LF
    // each, in Windows-1252; answers how many.
    int gravaLinhas(QSaveFile& arquivo, const QString& tabela, bool aereo);
    void envia(const TResultadoSeguro& r, const QDateTime& agora, TResultadoSeguro& saida);

    korv::db::Connection& m_conexao;
    TTelaSeguro m_tela;
    QString m_instancia;
};

// "Limite" read as an amount ("9000000", "9.000.000,00", "9000000,5"); empty when it is none.
QString LimiteSeguro(const QString& texto);
