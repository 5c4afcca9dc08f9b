#pragma once

// The life of one record on a screen, without widgets: browse, Incluir, Alterar, Gravar,
// Cancelar and Excluir over a query that is only an edit buffer and the record procedure that
// writes it. The base master-data form and the detail lists both run their records through it.
//
// The version check: when a record is shown, the version of its row (the row of the table the
// query's first key field comes from) is kept; Gravar of a change and Excluir lock that row and
// refuse, writing nothing, when another session changed or deleted it in the meantime.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace korv::db {
class Dataset;
class StoredProc;
}  // namespace korv::db
namespace korv::ui {
class DataSource;
}

class TEditorRegistro {
public:
    struct Config {
        korv::db::Dataset* consulta = nullptr;
        korv::ui::DataSource* fonte = nullptr;
        korv::db::StoredProc* procedimento = nullptr;
        // The output parameters that give back the saved key(s), in the order of the query's
        // key parameters ("@RETORNASIG"; two for a two-key record).
        QStringList retornos;
        // One key (the helpers of one-key screens) or two (of two-key screens).
        bool chaveSimples = true;
        // Fields that must be filled before a save ("Preenchimento obrigatório dos campos em
        // Vermelho.").
        QStringList obrigatorios;
        // Asks the reason of the change before a save or a delete, when set.
        std::function<void()> pedeMotivo;
        // Fills the record procedure before it runs (by default from the query's fields).
        std::function<void(const QString& acao)> carregaProcedimento;
        // The owner of the messages.
        QWidget* dono = nullptr;
    };

    explicit TEditorRegistro(Config config);

    const Config& config() const { return m_config; }
    Config& config() { return m_config; }

    // "I", "A" or "E" while including, changing or deleting; empty while browsing.
    const QString& acao() const { return m_acao; }
    void limpaAcao() { m_acao.clear(); }
    bool emEdicao() const;

    void incluir();
    void alterar();
    // Writes what is still being typed, checks the required fields, asks the reason, runs the
    // record procedure (a change under the version check) and shows the saved row again at the
    // key the procedure gave back.
    void gravar();
    void cancelar();
    // Writes what is still being typed and refuses (message, silent abort) while a required
    // field is empty.
    void exigeObrigatorios();
    // Asks `pergunta` (No by default; no question when it is empty); on Yes deletes the shown
    // record under the version check and reopens the query. False when the user said No.
    bool excluir(const QString& pergunta);

    // Shows the record of these keys (the query's key parameters, in order); no keys close it.
    void abrePorChaves(const QStringList& chaves);
    // The key(s) the last save gave back.
    const QStringList& chavesGravadas() const { return m_chavesGravadas; }

    // The version of the shown row as read when it was shown (empty when the query has no row
    // of a table).
    const std::optional<QString>& versao() const { return m_versao; }
    // Reads the version of the shown row again (after the query was opened by other means).
    void guardaVersao();
    // For a save run by other means: locks the shown row until the end of the caller's
    // transaction and refuses (message, silent abort) when another session changed or deleted it
    // since its version was kept. Nothing is checked while no version is kept.
    void confereVersaoGuardada();

private:
    struct LinhaTabela {
        unsigned tabela = 0;
        QList<short> colunas;
        QStringList chaves;
    };
    std::optional<LinhaTabela> linhaMostrada() const;
    std::optional<QString> leVersao(const LinhaTabela& linha, bool bloqueia) const;
    void confereVersao();
    void gravaConferindoVersao();
    void preparaProcedimento();
    void executaProcedimento();

    Config m_config;
    QString m_acao;
    QStringList m_chavesGravadas;
    std::optional<QString> m_versao;
    std::optional<LinhaTabela> m_linhaVersao;
};
