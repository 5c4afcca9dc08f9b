#pragma once

// The management report wizard without its widgets: the chosen report, the fields offered and
// chosen, the filters of step 4, and the request lines that reach the report service. The
// screen (TFWizard) copies its controls into `FiltrosWizard` and calls these.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// A report's catalogue row, as the wizard uses it.
struct RelatorioWizard {
    int codigo = -1;
    QString stored;
    QString modelo;
    QString celulaCabecalho;
    QString celulaDados;
    int idRelatorio = 0;  // the report service's catalogue entry that runs it
};

// The filter controls of step 4, by the names the catalogue knows them by.
struct FiltrosWizard {
    QDate inicio;
    QDate fim;
    QString origem = QStringLiteral("TODAS");
    QString destino = QStringLiteral("TODAS");
    QString remetente;
    QString destinatario;
    QString terceiro;
    bool preemissao = false;
    bool complemento = false;
    QString grupoCliente;  // the combo's text, "SIG - descrição"
    QString monitor;       // the RPO's monitor user, empty for all
};

class WizardRelatorio {
public:
    // Reports of the "Relatórios Gerenciais" tab, codes as in the catalogue.
    enum Codigo { Anual = 1, RPO = 2, RPOResumo = 3, Desconto = 4, Producao = 5, RPOOpCo = 6 };

    RelatorioWizard relatorio;

    // Chosen fields: the labels shown and, in the same order, the column names.
    const QStringList& rotulos() const { return m_rotulos; }
    const QStringList& colunas() const { return m_colunas; }
    void marca(const QString& rotulo, const QString& coluna);
    // Drops every chosen entry with that label.
    void desmarca(const QString& rotulo);
    // Moves the entry one place; nothing at either end. Answers the entry's new index.
    int sobe(int indice);
    int desce(int indice);
    // Exactly the given fields, in their order (labels and column names alike).
    void marcaTodas(const QStringList& rotulos, const QStringList& colunas);
    void limpa();

    // The column text of step 3: the chosen names joined by ", ".
    QString textoColunas() const;

    // The command of step 4: the column text, then each filter the catalogue names. `alias`
    // answers the catalogue's text for a control name (empty when it has none).
    QString montaComando(const FiltrosWizard& filtros, const std::function<QString(const QString&)>& alias) const;
    // The command the request runs: "Exec " + procedure + " @campos=" + fields + " " + filters.
    QString DefineComando(const QString& comando) const;
    // The management request lines: "cmd=" and the text up to the first "@", then one line per
    // "@" piece of the command (blank pieces dropped).
    static QStringList MontaLinhasComando(const QString& comando);

    // The whole request of a run under the web session. The service runs only catalogued
    // reports, so the "cmd=" line gives way to the report's catalogue id.
    QStringList linhasPedido(const QString& comando, const FiltrosWizard& filtros, const QString& sessao) const;

    // --- B.I.: a query over the dispatch-note cube with fields of the cube's catalogue row.
    // The cube code: "NDE", then "AWB", "AGE" and "FAT" for the parts asked for, "000" for the others.
    static QString codigoCubo(bool awb, bool agente, bool fatura);
    // The query of step 3 as the user sees it: "SELECT " + the columns + " FROM  #TMP_CUBO  ".
    QString comandoBI() const;
    // The request of a B.I. query: the chosen cube fields and the typed filters as the report
    // service's parameters (no command text leaves the desktop), then the template lines.
    QStringList linhasPedidoBI(const FiltrosWizard& filtros, const QString& cubo, const QString& sessao) const;

    // The group sigla of the combo's text: its first three characters, trimmed.
    static QString siglaGrupo(const QString& texto);

private:
    QStringList linhasModelo(const FiltrosWizard& filtros) const;  // template, cells and heading

    QStringList m_rotulos;
    QStringList m_colunas;
};
