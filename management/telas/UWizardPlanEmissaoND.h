#pragma once

// The yearly ND-emission workbook of the management report wizard: seven sheets filled from
// dbo.stored_planilha_emissao_nd into the template "pesoxnd.xlsx" (its ranges Consulta1 to
// Consulta6 at A4 of sheets 1 to 6, Resumo0, Resumo1, Resumo2, Resumo3 and Resumo5 on the summary
// sheet, TopPre and TopPraca beside them), on a database session of its own.

#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

namespace korv::db {
class Connection;
}

namespace planilha_emissao_nd {

// The title of sheet 1 to 6 for the year.
QString titulo(int aba, const QString& ano);
// The workbook's name in the working folder: "pesoxnd" + yymmddhhmmsszzz + ".xlsx".
QString arquivo();
// How many times the summary is read before the run gives up, 3 s apart.
inline constexpr int kLeiturasResumo = 10;

// Fills the template for the year (01/01 to 31/12) and saves it as `destino`. The run's working
// rows are discarded at the end, also when it fails; the failure reaches the caller.
// `espera` sleeps between two readings of the summary (3 s when not given).
void gera(korv::db::Connection& conexao, const QString& modelo, const QString& ano, const QString& destino,
          const std::function<void()>& espera = {});

}  // namespace planilha_emissao_nd

// The worker: created by the wizard, given its request list ("ano=") and the downloaded
// template, then started; it ends once, telling the file made or the failure's text through a
// queued signal, and deletes itself. It counts itself in ProcessosParalelos while it works.
class TWizardPlanEmissaoND : public QThread {
    Q_OBJECT
public:
    explicit TWizardPlanEmissaoND(QObject* parent = nullptr);
    ~TWizardPlanEmissaoND() override;

    // Opens the thread's session bound to the logged user; a failure reaches the caller and the
    // thread must not be started.
    void DefineParametrosPlanilha(const QStringList& linhas, const QString& modelo);

Q_SIGNALS:
    void terminou(const QString& arquivo, const QString& erro);

protected:
    void run() override;

private:
    QString GeraPlanilhaEmissaoND(const QStringList& linhas);

    std::unique_ptr<korv::db::Connection> m_conexao;
    QStringList m_linhas;
    QString m_modelo;
};
