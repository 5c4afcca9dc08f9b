/*
 * Turns a client group, one of its surcharge sets and a validity day into a report preview, each
 * choice narrowing the next. Leaving the group field checks the code and fills the set list;
 * changing the set empties the validity list, and choosing one refills it from the database.
 * ImprimirClick then reads the widgets back through MontaRelatorio, so the widgets themselves hold
 * the request and no copy of it is kept. Set items have the form "number-description", and the
 * part before the first hyphen is read back as the key.
 */
#include "pickups/tela/URelGeneralidade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "pickups/tela/UAuditoriaTarifario.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"

namespace {

// ImprimirClick fetches and MontaRelatorio loads under this one name, so both work on the same
// path.
const QString kRelatorioGeneralidade = QStringLiteral("Tarifario_Generalidade.rpt");

}  // namespace

TFRelGeneralidade::TFRelGeneralidade(QWidget* parent) : korv::ui::DialogForm(parent, Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FRelGeneralidade"));
    setWindowTitle(QStringLiteral("Relatório de Generalidade"));
    // Closing deletes the form, so it must be created with new and its pointer not used after the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    FormCreate();
}

TFRelGeneralidade::~TFRelGeneralidade() = default;

void TFRelGeneralidade::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    Edt_Grupo->setMaxLength(3);
    MaiusculasAoDigitar(Edt_Grupo);
    SB_PesqGrupoAerea = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoAerea"), QStringLiteral("Pesquisa de Grupo Cliente"));
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(Edt_Grupo);
    grupo->addWidget(SB_PesqGrupoAerea);
    grupo->addStretch(1);
    campos->addRow(CriaRotulo(this, QStringLiteral("LblGrupo"), QStringLiteral("Grupo"), true), grupo);
    CB_Generalidade = new QComboBox(this);
    CB_Generalidade->setObjectName(QStringLiteral("CB_Generalidade"));
    campos->addRow(QStringLiteral("Modelo Generalidade"), CB_Generalidade);
    CB_Vigencia = new QComboBox(this);
    CB_Vigencia->setObjectName(QStringLiteral("CB_Vigencia"));
    LblVigencia = CriaRotulo(this, QStringLiteral("LblVigencia"), QString::fromUtf8("Vigência"));
    campos->addRow(LblVigencia, CB_Vigencia);
    layout->addLayout(campos);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    AoSair(Edt_Grupo, this, [this] { Edt_GrupoExit(); });
    AoClicar(SB_PesqGrupoAerea, this, [this] { SB_PesqGrupoAereaClick(); });
    // This signal also fires when code refills the list. On a clerk's choice Qt emits it before
    // activated, so the validities are emptied first and refilled afterwards.
    connect(CB_Generalidade, &QComboBox::currentIndexChanged, this,
            [this] { ExecutaAcao(this, [this] { CB_GeneralidadeChange(); }); });
    // The set list is left when a set is chosen from it.
    connect(CB_Generalidade, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { CB_GeneralidadeExit(); }); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

void TFRelGeneralidade::FormCreate()
{
    RedirecionaConexaoTarifario(this);
    CB_Vigencia->setEnabled(false);
    LblVigencia->setEnabled(false);
}

void TFRelGeneralidade::SB_PesqGrupoAereaClick()
{
    Edt_Grupo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed());
}

void TFRelGeneralidade::Edt_GrupoExit()
{
    const QString sigla = Edt_Grupo->text().trimmed().toUpper();
    if (sigla.isEmpty())
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_GrupoCliente"), QStringLiteral("@SIGLA"), sigla)) {
        MensagemSistema(this, QString::fromUtf8("Sigla do Grupo Cliente não Existe."), MB_ICONWARNING | MB_OK);
        // An unknown code is wiped and the field takes the focus again; the sets are read only for
        // a group that exists.
        Edt_Grupo->clear();
        Edt_Grupo->setFocus();
        return;
    }
    korv::db::Dataset conjuntos(FDMDataBase->ADODatabase,
                                QStringLiteral("select sequencia, descricao from dbo.generalidade where sig_grupocliente = :g "
                                               "order by sequencia"));
    RedirecionaDataSet(conjuntos);
    conjuntos.setParamValues({sigla});
    conjuntos.open();
    CB_Generalidade->clear();
    // "Todas" must stay at index 0, because the other methods take any index above 0 as one
    // particular set.
    CB_Generalidade->addItem(QStringLiteral("Todas"));
    for (; !conjuntos.eof(); conjuntos.next())
        CB_Generalidade->addItem(conjuntos.field(0).asString() + QLatin1Char('-') + conjuntos.field(1).asString().trimmed());
    CB_Generalidade->setCurrentIndex(0);
    // A change of index made by code does not emit activated, so the validities for "Todas" are
    // loaded by a direct call.
    CB_GeneralidadeExit();
}

void TFRelGeneralidade::CB_GeneralidadeChange()
{
    CB_Vigencia->clear();
    // Index 0 is "Todas" and -1 is a list being cleared; both leave the validity list disabled.
    const bool umConjunto = CB_Generalidade->currentIndex() > 0;
    CB_Vigencia->setEnabled(umConjunto);
    LblVigencia->setEnabled(umConjunto);
}

// A set's every validity; for "Todas" the group's latest one over all its sets.
void TFRelGeneralidade::CB_GeneralidadeExit()
{
    const QString grupo = Edt_Grupo->text().trimmed().toUpper();
    CB_Vigencia->clear();
    if (grupo.isEmpty())
        return;
    // max() without grouping gives one row even when nothing matches, holding null. The having
    // clause drops that row, so a group without surcharges ends with an empty list, which
    // ImprimirClick tests for.
    const bool umConjunto = CB_Generalidade->currentIndex() > 0;
    korv::db::Dataset vigencias(FDMDataBase->ADODatabase,
                                umConjunto ? QStringLiteral("select distinct vigencia from dbo.generalidadeitem "
                                                            "where sig_grupocliente = :g and seq_generalidade = :s order by vigencia")
                                           : QStringLiteral("select max(vigencia) from dbo.generalidadeitem "
                                                            "where sig_grupocliente = :g having max(vigencia) is not null"));
    RedirecionaDataSet(vigencias);
    // The two queries differ in their number of placeholders, and the values follow the
    // placeholders' order. For "7-Coleta - Interior" the set bound is 7.
    if (umConjunto)
        vigencias.setParamValues({grupo, CB_Generalidade->currentText().section(QLatin1Char('-'), 0, 0).toInt()});
    else
        vigencias.setParamValues({grupo});
    vigencias.open();
    for (; !vigencias.eof(); vigencias.next())
        CB_Vigencia->addItem(vigencias.field(0).asDate().toString(QStringLiteral("dd/MM/yyyy")));
    CB_Vigencia->setCurrentIndex(0);
}

korv::report::Relatorio TFRelGeneralidade::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(CaminhoPastaSistema(kRelatorioGeneralidade)));
    // The format must match the one CB_GeneralidadeExit writes, or the date is invalid. The caller
    // makes sure beforehand that a validity is chosen.
    const QDate dia = QDate::fromString(CB_Vigencia->currentText().trimmed(), QStringLiteral("dd/MM/yyyy"));
    relatorio.defineParametro(QStringLiteral("grupo"), Edt_Grupo->text().trimmed().toUpper());
    // "Todas" goes as a null integer, so it cannot be mistaken for a set number.
    relatorio.defineParametro(QStringLiteral("generalidade"),
                              CB_Generalidade->currentIndex() > 0
                                  ? QVariant(CB_Generalidade->currentText().section(QLatin1Char('-'), 0, 0).toInt())
                                  : QVariant(QMetaType(QMetaType::Int)));
    // The single day becomes a range: 15/03/2024 runs from the start of that day to 23:59:59.
    relatorio.defineParametro(QStringLiteral("inicio"), dia.startOfDay());
    relatorio.defineParametro(QStringLiteral("fim"), QDateTime(dia, QTime(23, 59, 59)));
    return relatorio;
}

void TFRelGeneralidade::ImprimirClick()
{
    if (Edt_Grupo->text().trimmed().isEmpty()) {
        MensagemSistema(this, MsgCamposObrigatorios, MB_ICONWARNING | MB_OK);
        Edt_Grupo->setFocus();
        return;
    }
    CursorEspera espera;
    // This comes before the validity check, so a press refused for want of a validity has already
    // passed through it, while one without a group has not.
    m_auditoriaAvisada = AvisaAuditoriaTarifario(this);
    // A group without surcharge rows (or a set list not left yet) has no day to report.
    if (CB_Vigencia->currentText().trimmed().isEmpty()) {
        MensagemSistema(this, QString::fromUtf8("Não há vigência de generalidade para o Grupo e o Modelo informados."),
                        MB_ICONWARNING | MB_OK);
        return;
    }
    // The definition has to be fetched before MontaRelatorio loads it from the same path.
    if (!BaixaRelatorio(CaminhoPastaSistema(kRelatorioGeneralidade)))
        return;
    try {
        korv::report::Relatorio relatorio = MontaRelatorio();
        DefineFormulasCrystal(relatorio, {});
        // The form carries the stays-on-top hint and would otherwise lie over the preview.
        showMinimized();
        ExecutaCrystal(relatorio);
    } catch (const korv::report::ErroFormula& erro) {
        MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
    }
    // Reached after the preview call and after a formula error alike, so the minimized form is
    // brought back in both cases.
    Crpe1WindowClose();
}

void TFRelGeneralidade::Crpe1WindowClose()
{
    showNormal();
}

void TFRelGeneralidade::SairClick()
{
    close();
}
