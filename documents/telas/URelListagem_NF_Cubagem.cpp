/*
 * A small dialog that stays on top and prints one report for a company group and an ND number.
 * Leaving a field looks its code up in the database and empties the field when the answer is NÃO.
 * ImprimirClick checks just that both fields are filled, then fetches the report, binds the two
 * numbers and sends it to the printer. After an attempt that passes this check the fields are
 * cleared, whether or not it printed.
 */
#include "documents/telas/URelListagem_NF_Cubagem.h"

#include "forms/UFuncoesTela.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Connection.h"
#include "platform/report/Relatorio.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Zero or more digits, so the field can also be emptied. The pattern sets no limit on length, so a
// text it accepts can still be too large for an int.
const QRegularExpression kDigitos(QStringLiteral("[0-9]*"));

}  // namespace

TFRelListagem_NF_Cubagem::TFRelListagem_NF_Cubagem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRelListagem_NF_Cubagem"));
    setWindowTitle(QStringLiteral("Listagem Nota Fiscal e Cubagem"));
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* layout = new QFormLayout(this);
    auto* linhaGrupo = new QHBoxLayout;
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    Edt_Grupo->setValidator(new QRegularExpressionValidator(kDigitos, Edt_Grupo));
    BitBtn4 = new QPushButton(QStringLiteral("..."), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    linhaGrupo->addWidget(Edt_Grupo);
    linhaGrupo->addWidget(BitBtn4);
    layout->addRow(QStringLiteral("Empresa"), linhaGrupo);
    Edt_ND1 = new QLineEdit(this);
    Edt_ND1->setObjectName(QStringLiteral("Edt_ND1"));
    // The ND number is a number: anything else is refused as it is typed.
    Edt_ND1->setValidator(new QRegularExpressionValidator(kDigitos, Edt_ND1));
    layout->addRow(QStringLiteral("Nº ND"), Edt_ND1);
    ckImpress = new QCheckBox(QStringLiteral("Selecionar Impressora"), this);
    ckImpress->setObjectName(QStringLiteral("ckImpress"));
    layout->addRow(ckImpress);
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Imprimir);
    botoes->addWidget(Sair);
    layout->addRow(botoes);
    connect(Imprimir, &QPushButton::clicked, this, &TFRelListagem_NF_Cubagem::ImprimirClick);
    connect(Sair, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TFRelListagem_NF_Cubagem::SB_PesqGrupoClick);
    connect(Edt_Grupo, &QLineEdit::editingFinished, this, &TFRelListagem_NF_Cubagem::Edt_GrupoExit);
    connect(Edt_ND1, &QLineEdit::editingFinished, this, &TFRelListagem_NF_Cubagem::Edt_ND1Exit);
}

void TFRelListagem_NF_Cubagem::SB_PesqGrupoClick()
{
    // An empty answer keeps the group already typed. setText does not emit editingFinished, so
    // filling in the chosen code does not itself start the check in Edt_GrupoExit.
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    if (!grupo.trimmed().isEmpty())
        Edt_Grupo->setText(grupo.trimmed());
}

void TFRelListagem_NF_Cubagem::Edt_GrupoExit()
{
    // An empty group is let through here, so the user can leave the field; ImprimirClick is where
    // it becomes mandatory.
    if (Edt_Grupo->text().isEmpty())
        return;
    const QString existe = FDMDataBase->ADODatabase->queryValue(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:codigo)"),
                                                                {Edt_Grupo->text().toInt()}).toString();
    if (existe == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Grupo de Empresa não Existe."), MB_ICONWARNING);
        Edt_Grupo->clear();
        Edt_Grupo->setFocus();
    }
}

void TFRelListagem_NF_Cubagem::Edt_ND1Exit()
{
    // The lookup needs the group and the number together, so nothing is asked until both are
    // filled.
    if (Edt_ND1->text().isEmpty() || Edt_Grupo->text().isEmpty())
        return;
    // Digits beyond the range of int, such as 99999999999, pass the validator but fail toInt. They
    // count as a missing ND without a query.
    bool numerico = false;
    const int numero = Edt_ND1->text().toInt(&numerico);
    const QString existe = numerico ? FDMDataBase->ADODatabase->queryValue(
                                          QStringLiteral("select retorna from dbo.stored_fk_notadespacho(:grp, :nd)"),
                                          {Edt_Grupo->text().toInt(), numero}).toString()
                                    : QStringLiteral("NÃO");
    if (existe == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Nota de Despacho não Existe."), MB_ICONWARNING);
        Edt_ND1->clear();
        Edt_ND1->setFocus();
    }
}

void TFRelListagem_NF_Cubagem::ImprimirClick()
{
    if (Edt_Grupo->text().isEmpty() || Edt_ND1->text().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        Edt_Grupo->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString caminho = CaminhoPastaSistema(QStringLiteral("Listagem_Nota_Fiscal_Cubagem.rpt"));
    // A false answer skips the printing with no message from this method; the cursor and the
    // fields are still reset below.
    if (BaixaRelatorio(caminho)) {
        // Standard exceptions stop here as a message, so the lines after the block still run.
        // Without this the wait cursor would stay on, because each setOverrideCursor needs its own
        // restore.
        try {
            korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(caminho));
            relatorio.defineParametro(QStringLiteral("cod_grupoempresa"), Edt_Grupo->text().toInt());
            relatorio.defineParametro(QStringLiteral("numero_nd"), Edt_ND1->text().toInt());
            // Both copies in one job: one print dialog, and a PDF printer keeps both.
            ExecutaCrystal(relatorio, SaidaRelatorio::Impressora, ckImpress->isChecked(), 2);
        } catch (const std::exception& falha) {
            MensagemSistema(this, QString::fromUtf8(falha.what()), MB_ICONERROR);
        }
    }
    QApplication::restoreOverrideCursor();
    Edt_Grupo->clear();
    Edt_ND1->clear();
    Edt_Grupo->setFocus();
}
