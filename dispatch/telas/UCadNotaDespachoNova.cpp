/*
 * Puts the group-code edit, its lookup button and the clear button on the first tab and keeps them
 * in step with the note's dataset. LigaNovaND creates and connects the controls; from then on a
 * typed or looked-up group goes through DefineGrupoNovaND, and numeroDoGrupo opens or locks the
 * number edit by the result. The group edit is not bound to the dataset, so mostraCodigoGrupo
 * copies COD_GRUPOEMPRESA into it when the field or the dataset state changes. The group handlers
 * act only while Inserindo() holds, the clear button while EmEdicao() holds.
 */
#include "dispatch/telas/UCadNotaDespachoNova.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCicloND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSource.h"

namespace {

// Backspace empties the issue date entirely: a date is typed again, not patched. True when the
// key was taken.
bool Edt_EmissaoKeyPress(QLineEdit& edit, int tecla)
{
    if (tecla != Qt::Key_Backspace)
        return false;
    edit.clear();
    return true;
}

// Sees the key before the edit does. Returning true stops the event there, so the edit's own
// deletion of one character does not follow the clear.
class ApagaDataEmissaoND : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress)
            if (auto* edit = qobject_cast<QLineEdit*>(alvo);
                edit && Edt_EmissaoKeyPress(*edit, static_cast<QKeyEvent*>(evento)->key()))
                return true;
        return QObject::eventFilter(alvo, evento);
    }
};

// A closed or empty dataset gives an empty text instead of a field read. Whatever was typed is
// overwritten, and the exit handler uses this to undo a code that was not accepted.
void mostraCodigoGrupo(TFCadNotaDespacho& tela)
{
    const korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    tela.DbEdt_CodGrpEmpresa->setText(nd.isActive() && !nd.isEmpty()
                                          ? nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString()
                                          : QString());
}

// After a group was set: the number is typed unless the group's series gave it.
void numeroDoGrupo(TFCadNotaDespacho& tela, bool focaNumero)
{
    const bool digitado = !tela.Documento().Gravacao.NumeroDaSerieND;
    HabilitaDBEdit(tela.DbEdt_Numero, digitado);
    mostraCodigoGrupo(tela);
    // The lookup passes focaNumero as true; the exit handler passes false, because the focus is
    // then already on its way to another control.
    if (digitado && focaNumero && tela.isVisible())
        tela.DbEdt_Numero->setFocus();
    tela.AtualizaVisibilidadeValores();
}

void SB_PesqGrupoEmpClick(TFCadNotaDespacho& tela)
{
    if (!tela.Documento().Inserindo())
        return;
    // Only the groups allowed to issue are offered.
    CondicaoPesquisa = QStringLiteral("PERMITE_EMISSAO=1");
    // The condition is a global, so the guard clears it on every way out, an exception included;
    // otherwise it would also filter the next lookup.
    const auto esquece = qScopeGuard([] { CondicaoPesquisa.clear(); });
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    if (!codigo.isEmpty() && DefineGrupoNovaND(tela.Documento(), codigo.toInt()))
        numeroDoGrupo(tela, true);
}

void DbEdt_CodGrpEmpresaExit(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    if (!nota.Inserindo())
        return;
    const QString texto = tela.DbEdt_CodGrpEmpresa->text().trimmed();
    // An empty or unchanged code is no new choice: the note's group is shown again and the group
    // rules do not run. With group 12 in the note, an emptied edit goes back to 12.
    if (texto.isEmpty() || texto == nota.Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString()) {
        mostraCodigoGrupo(tela);
        return;
    }
    // Text such as "12A" leaves numero false, so it reaches the message without DefineGrupoNovaND
    // being called.
    bool numero = false;
    const int codigo = texto.toInt(&numero);
    if (numero && DefineGrupoNovaND(nota, codigo)) {
        numeroDoGrupo(tela, false);
        return;
    }
    // The throw ends the handler, so the message, the old code and the focus all have to come
    // before it.
    MensagemSistema(&tela, QStringLiteral("Grupo de Empresa não cadastrado!"), MB_ICONWARNING);
    mostraCodigoGrupo(tela);
    tela.DbEdt_CodGrpEmpresa->setFocus();
    throw korv::db::Abort();
}

void btnLimparClick(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    if (!nota.EmEdicao())
        return;
    LimpaNovaND(nota);
    tela.CbGrpColeta->setCurrentIndex(0);
    tela.HabilitaColetaND(true);
    // NumeroDaSerieND is read after LimpaNovaND, so the edit follows the state the clearing left.
    HabilitaDBEdit(tela.DbEdt_Numero, !nota.Gravacao.NumeroDaSerieND);
    tela.cbTpNDCtrc->setEnabled(true);
    if (tela.isVisible())
        tela.cbTpNDCtrc->setFocus();
}

void habilitaControlesNovaND(TFCadNotaDespacho& tela)
{
    const bool inserindo = tela.Documento().Inserindo();
    tela.btnLimpar->setEnabled(inserindo);
    tela.SB_PesqGrupoEmp->setEnabled(inserindo);
    HabilitaEditDados(tela.DbEdt_CodGrpEmpresa, inserindo);
    mostraCodigoGrupo(tela);
}

}  // namespace

void LigaNovaND(TFCadNotaDespacho& tela)
{
    QWidget* aba = tela.TabLancamento;
    tela.DbEdt_CodGrpEmpresa = new QLineEdit(aba);
    tela.DbEdt_CodGrpEmpresa->setObjectName(QStringLiteral("DbEdt_CodGrpEmpresa"));
    tela.DbEdt_CodGrpEmpresa->setMaxLength(4);
    tela.SB_PesqGrupoEmp = new QToolButton(aba);
    tela.SB_PesqGrupoEmp->setObjectName(QStringLiteral("SB_PesqGrupoEmp"));
    tela.SB_PesqGrupoEmp->setText(QStringLiteral("..."));
    tela.SB_PesqGrupoEmp->setToolTip(QStringLiteral("Pesquisa Grupo Empresa"));
    tela.btnLimpar = new QPushButton(QStringLiteral("Limpar"), aba);
    tela.btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    tela.btnLimpar->setToolTip(QStringLiteral("Limpa os dados herdados da última ND"));
    if (auto* grade = qobject_cast<QGridLayout*>(aba->layout())) {
        // The row is read once, before the first addWidget, since adding a widget there makes
        // rowCount() grow and would spread the controls over several rows.
        const int linha = grade->rowCount();
        grade->addWidget(new QLabel(QStringLiteral("Cód. Grupo"), aba), linha, 0);
        grade->addWidget(tela.DbEdt_CodGrpEmpresa, linha, 1);
        grade->addWidget(tela.SB_PesqGrupoEmp, linha, 2);
        grade->addWidget(tela.btnLimpar, linha, 4);
    }
    AoClicar(tela.SB_PesqGrupoEmp, &tela, [&tela] { SB_PesqGrupoEmpClick(tela); });
    AoSair(tela.DbEdt_CodGrpEmpresa, &tela, [&tela] { DbEdt_CodGrpEmpresaExit(tela); });
    AoClicar(tela.btnLimpar, &tela, [&tela] { btnLimparClick(tela); });
    // The watched edit is the filter's parent, so both are destroyed together.
    tela.Edt_Emissao->installEventFilter(new ApagaDataEmissaoND(tela.Edt_Emissao));
    QObject::connect(tela.Documento().Qry_NotaDespacho, &korv::db::Dataset::stateChanged, &tela,
                     [&tela] { habilitaControlesNovaND(tela); });
    QObject::connect(tela.DS_NotaDespacho, &korv::ui::DataSource::dataChanged, &tela, [&tela](korv::db::Field* campo) {
        // A null campo names no single field, so the code is shown again in that case too.
        if (!campo || campo->name().compare(QLatin1String("COD_GRUPOEMPRESA"), Qt::CaseInsensitive) == 0)
            mostraCodigoGrupo(tela);
    });
    // stateChanged reports only later changes; this call sets the controls for the state the
    // dataset is in now.
    habilitaControlesNovaND(tela);
}
