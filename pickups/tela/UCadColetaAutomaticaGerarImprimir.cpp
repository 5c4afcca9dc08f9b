/*
 * Drives a small window with two jobs for one date and the logged branch: generating that date's
 * automatic pick-up orders and printing them. Generation first asks the database whether the date
 * was done and, if not, runs one stored function whose count and refusals become the closing
 * message. Printing is separate: it opens Qry_Coleta for the date and competence, prints each row
 * in turn and closes the query again. Both use the date field, the status text and the long
 * command time-out.
 */
#include "pickups/tela/UCadColetaAutomaticaGerarImprimir.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "pickups/tela/UImprimeOrdemColeta.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

namespace {

// The procedures and the day's selection may run long on a large day.
constexpr int kTempoComando = 999;

}  // namespace

// montaTela must run first, because FormCreate fills the competence list and the date it creates.
// The window deletes itself when closed, so a caller must not use its pointer after that.
TFCadColetaAutomaticaGerarImprimir::TFCadColetaAutomaticaGerarImprimir(QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FCadColetaAutomaticaGerarImprimir"));
    setWindowTitle(QString::fromUtf8("Gerar e Imprimir Coleta Automática"));
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    FormCreate();
}

TFCadColetaAutomaticaGerarImprimir::~TFCadColetaAutomaticaGerarImprimir() = default;

void TFCadColetaAutomaticaGerarImprimir::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    dtpData = new QDateEdit(this);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    dtpData->setCalendarPopup(true);
    dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    campos->addRow(QStringLiteral("Data para Gerar Coleta Automatica"), dtpData);
    cbSigCompetencia = new QComboBox(this);
    cbSigCompetencia->setObjectName(QStringLiteral("cbSigCompetencia"));
    campos->addRow(QString::fromUtf8("Sig. Comp. Impressão"), cbSigCompetencia);
    layout->addLayout(campos);

    // The competence is bound under two names: an empty one makes the first test true and lets all
    // orders through, another value must equal what getagentecoleta gives for the order.
    // ImprimirClick passes the four values in the order they appear here, so the SQL and that call
    // must change together. The left join keeps an order whose sender is not in the client table,
    // with an empty name.
    Qry_Coleta = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select c.numero_coleta, c.cod_grupoempresa, c.status, c.cod_cnpj_cpf_remetente, r.nome, "
                       "c.data_hora_para_coleta from dbo.coleta c "
                       "left join dbo.cliente r on r.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente "
                       "where c.cod_grupoempresa = :grupo and c.data_hora_emissao = :emissao::timestamp "
                       "and c.status in ('L', 'X') "
                       "and (:competencia = '' or dbo.getagentecoleta(c.cod_grupoempresa, c.numero_coleta) = :competencia2) "
                       "order by c.numero_coleta"),
        this);
    Qry_Coleta->setObjectName(QStringLiteral("Qry_Coleta"));
    Qry_Coleta->setReadOnly(true);
    Qry_Coleta->setCommandTimeout(kTempoComando);
    DBGrid1 = CriaGradeLista(this, QStringLiteral("DBGrid1"), Qry_Coleta,
                             {{"NUMERO_COLETA", "Coleta"}, {"NOME", "Remetente"}, {"DATA_HORA_PARA_COLETA", "Para Coleta"}});
    layout->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    Executar = botao("Executar", QStringLiteral("&Gerar"));
    Imprimir = botao("Imprimir", QStringLiteral("&Imprimir"));
    Sair = botao("Sair", QStringLiteral("&Sair"));
    layout->addLayout(botoes);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    PnlStatus = new QLabel(StatusBar1);
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    PnlStatus->setAlignment(Qt::AlignCenter);
    StatusBar1->addWidget(PnlStatus, 1);
    layout->addWidget(StatusBar1);

    AoClicar(Executar, this, [this] { ExecutarClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(Sair, this, [this] { SairClick(); });
}

// TODAS has to stay at index 0, because ImprimirClick reads index 0 or lower as "no competence
// filter".
void TFCadColetaAutomaticaGerarImprimir::FormCreate()
{
    cbSigCompetencia->addItem(QStringLiteral("TODAS"));
    QueryPtr siglas = ExecutaSql(QStringLiteral("select distinct sig_competencia from dbo.siglaaerea "
                                                "where sig_competencia is not null order by sig_competencia"));
    for (; !siglas->eof(); siglas->next())
        cbSigCompetencia->addItem(siglas->field(0).asString().trimmed());
    cbSigCompetencia->setCurrentIndex(0);
    dtpData->setDate(QDate::currentDate().addDays(1));
}

void TFCadColetaAutomaticaGerarImprimir::showEvent(QShowEvent* event)
{
    DialogForm::showEvent(event);
    FormShow();
}

// Runs at each show, so a window hidden and shown again goes back to tomorrow and drops a date
// picked earlier.
void TFCadColetaAutomaticaGerarImprimir::FormShow()
{
    dtpData->setDate(QDate::currentDate().addDays(1));
}

QString TFCadColetaAutomaticaGerarImprimir::dataEscolhida() const
{
    return dtpData->date().toString(QStringLiteral("dd/MM/yyyy"));
}

// repaint draws at once instead of waiting for the event loop. The callers go straight on into
// long work, and an update merely scheduled would appear only after it.
void TFCadColetaAutomaticaGerarImprimir::mostraStatus(const QString& texto)
{
    PnlStatus->setText(texto);
    PnlStatus->repaint();
}

// The first arg fills both places of %1 with the total, and the second puts the current position
// in %2.
QString TFCadColetaAutomaticaGerarImprimir::TextoImpressao(int total, int atual)
{
    return QStringLiteral("Imprimindo %1 Coletas [ %1 / %2 ]").arg(total).arg(atual);
}

// The day is generated in one call, which refuses a day generated before, also by a clerk who
// started it at the same moment; its end is told only once the orders are committed.
void TFCadColetaAutomaticaGerarImprimir::ExecutarClick()
{
    // Generation is asked for midnight of the chosen day, while the print query looks for 05:00 of
    // it; the two values are not interchangeable.
    const QDateTime dia(dtpData->date(), QTime(0, 0));
    const QString gerada = FDMDataBase->ADODatabase
                               ->queryValue(QStringLiteral("select retorna from "
                                                           "dbo.stored_incluir_coleta_automatica_verifica(:g, :d, null)"),
                                            {GrupoEmpresaLogado, dia})
                               .toString();
    if (gerada == QLatin1String("SIM")) {
        MensagemSistema(this, QString::fromUtf8("A Coleta Automática do dia ") + dataEscolhida() + QString::fromUtf8(" já foi criada."),
                        MB_ICONWARNING | MB_OK);
        return;
    }
    mostraStatus(QString::fromUtf8("Gerando Coleta Automática ....."));
    korv::db::Dataset geracao(FDMDataBase->ADODatabase,
                              QStringLiteral("select quantidade, recusadas from dbo.stored_incluir_coleta_automatica(:g, :s, :d)"));
    geracao.setCommandTimeout(kTempoComando);
    geracao.setParamValues({GrupoEmpresaLogado, SiglaGrupoEmpresa, dia});
    try {
        // The wait cursor object lives only inside the try block, so it is gone before a message
        // box opens, after success and after failure alike.
        CursorEspera espera;
        geracao.open();
    } catch (const korv::db::DbError& erro) {
        mostraStatus(QString());
        MensagemSistema(this, erro.message(), MB_ICONWARNING | MB_OK);
        return;
    }
    mostraStatus(QString());
    QString texto = QString::fromUtf8("Geração Finalizada com Sucesso !!!\r%1 Coleta(s) gerada(s).")
                        .arg(geracao.field(0).asInteger());
    // The fields follow the select: 0 is the number generated, 1 the text of the refused ones. A
    // run can report both at once; the second part appears only when that text is not blank.
    const QString recusadas = geracao.field(1).asString().trimmed();
    if (!recusadas.isEmpty())
        texto += QString::fromUtf8("\rNão geradas:\r") + recusadas;
    MensagemSistema(this, texto, MB_ICONWARNING | MB_OK);
}

void TFCadColetaAutomaticaGerarImprimir::ImprimirClick()
{
    const QString competencia = cbSigCompetencia->currentIndex() <= 0 ? QString() : cbSigCompetencia->currentText().trimmed();
    Qry_Coleta->close();
    // An order is found only if its emission stamp is exactly 05:00 of the chosen day. The
    // competence is passed twice, once for each of its two names in the query.
    Qry_Coleta->setParamValues({GrupoEmpresaLogado, QDateTime(dtpData->date(), QTime(5, 0)), competencia, competencia});
    Qry_Coleta->open();
    if (Qry_Coleta->isEmpty()) {
        Qry_Coleta->close();
        MensagemSistema(this, QString::fromUtf8("A Coleta Automática do dia ") + dataEscolhida() + QString::fromUtf8(" não foi criada."),
                        MB_ICONWARNING | MB_OK);
        return;
    }
    const int total = Qry_Coleta->recordCount();
    // The walk moves the grid's current row with each order, so its painting is switched off
    // meanwhile. It must be switched on again after the loop, or the grid would stay frozen.
    DBGrid1->setUpdatesEnabled(false);
    int atual = 0;
    for (Qry_Coleta->first(); !Qry_Coleta->eof(); Qry_Coleta->next()) {
        mostraStatus(TextoImpressao(total, ++atual));
        // A failure of one order is told by the print and does not stop the others.
        ImprimeOrdemColeta(*FDMDataBase->ADODatabase, Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                           Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).asInteger(), false, this);
        mostraStatus(QString());
    }
    DBGrid1->setUpdatesEnabled(true);
    Qry_Coleta->close();
}

void TFCadColetaAutomaticaGerarImprimir::SairClick()
{
    close();
}
