/*
 * Detaches a batch of dispatch notes from their fiscal documents. The user builds a list of
 * "group-number" lines, the typed number being checked against the database when its field is
 * left. On confirmation the lines are taken from the bottom up, and each is split back into its
 * two numbers and passed to a database function. That function answers with a refusal text, or
 * with nothing when it succeeded. The first refusal or malformed line throws and stops the batch.
 */
#include "billing/tela/ULiberaLoteND_DocFiscal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

TfLiberaLoteND_DocFiscal::TfLiberaLoteND_DocFiscal(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("fLiberaLoteND_DocFiscal"));
    setWindowTitle(QStringLiteral("Desvincula ND do Doc. Fiscal"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Closing destroys the form, so an instance has to be created with new and not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
}

void TfLiberaLoteND_DocFiscal::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* nota = new QGridLayout;
    layout->addLayout(nota);
    Edt_Empresa = new QLineEdit(QStringLiteral("1"), this);
    Edt_Empresa->setObjectName(QStringLiteral("Edt_Empresa"));
    // Typing is blocked, so the group starts at 1 and changes through the lookup button.
    Edt_Empresa->setReadOnly(true);
    Edt_Empresa->setMaximumWidth(50);
    SB_PesqGrupoEmp = new QPushButton(QStringLiteral("..."), this);
    SB_PesqGrupoEmp->setObjectName(QStringLiteral("SB_PesqGrupoEmp"));
    AoClicar(SB_PesqGrupoEmp, this, [this] { SB_PesqGrupoEmpClick(); });
    Edt_Numero_ND = new QLineEdit(this);
    Edt_Numero_ND->setObjectName(QStringLiteral("Edt_Numero_ND"));
    // Accepts digits alone, at most ten, and also an empty field. The limit agrees with the ten
    // characters desvincula reads after the dash.
    Edt_Numero_ND->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), Edt_Numero_ND));
    AoSair(Edt_Numero_ND, this, [this] { Edt_Numero_NDExit(); });
    SpdBI = new QPushButton(QStringLiteral("+"), this);
    SpdBI->setObjectName(QStringLiteral("SpdBI"));
    SpdBI->setToolTip(QStringLiteral("Incluir"));
    AoClicar(SpdBI, this, [this] { SpdBIClick(); });
    SpdBE = new QPushButton(QStringLiteral("-"), this);
    SpdBE->setObjectName(QStringLiteral("SpdBE"));
    SpdBE->setToolTip(QStringLiteral("Excluir"));
    AoClicar(SpdBE, this, [this] { SpdBEClick(); });
    nota->addWidget(CriaRotulo(this, QStringLiteral("lbl_Grupo"), QStringLiteral("Grp.")), 0, 0);
    nota->addWidget(CriaRotulo(this, QStringLiteral("lbl_ND"), QStringLiteral("ND")), 0, 2);
    nota->addWidget(Edt_Empresa, 1, 0);
    nota->addWidget(SB_PesqGrupoEmp, 1, 1);
    nota->addWidget(Edt_Numero_ND, 1, 2);
    nota->addWidget(SpdBI, 1, 3);
    nota->addWidget(SpdBE, 1, 4);

    lbx_Itens = new QListWidget(this);
    lbx_Itens->setObjectName(QStringLiteral("lbx_Itens"));
    // The stretch factor gives the list the extra height when the window grows.
    layout->addWidget(lbx_Itens, 1);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    layout->addWidget(Gauge1);
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    Executar = new QPushButton(QStringLiteral("&Liberar"), this);
    Executar->setObjectName(QStringLiteral("Executar"));
    AoClicar(Executar, this, [this] { ExecutarClick(); });
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    AoClicar(Sair, this, [this] { close(); });
    botoes->addStretch(1);
    botoes->addWidget(Executar);
    botoes->addWidget(Sair);
    resize(340, 420);
}

void TfLiberaLoteND_DocFiscal::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    setTopMost();
    CarregaImagensFormulario(this);
}

void TfLiberaLoteND_DocFiscal::SB_PesqGrupoEmpClick()
{
    QString grupo;
    {
        // The inner block ends espera as soon as the lookup returns, before the answer is used.
        CursorEspera espera;
        grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    }
    // An empty answer means no group was chosen, and the current one is kept.
    if (!grupo.isEmpty())
        Edt_Empresa->setText(grupo);
}

void TfLiberaLoteND_DocFiscal::Edt_Numero_NDExit()
{
    // With either field empty there is nothing to check, so the user can leave the number blank
    // without a query or a warning.
    if (Edt_Empresa->text().isEmpty() || Edt_Numero_ND->text().isEmpty())
        return;
    const QString existe = FDMDataBase->ADODatabase
                               ->queryValue(QStringLiteral("select retorna from dbo.stored_fk_notadespacho(:g, :n)"),
                                            {Edt_Empresa->text().trimmed().toInt(), Edt_Numero_ND->text().trimmed().toLongLong()})
                               .toString();
    // Just the answer "NÃO" rejects the number; other answers let it pass.
    if (existe == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Nota de Despacho não Existe."), MB_ICONWARNING);
        // Cleared before the focus returns, so leaving the field again meets the empty test above
        // and doesn't repeat the warning.
        Edt_Numero_ND->clear();
        Edt_Numero_ND->setFocus();
        // Thrown so that whatever called this check doesn't carry on with the rejected number.
        throw korv::db::Abort();
    }
}

void TfLiberaLoteND_DocFiscal::SpdBIClick()
{
    // The dash is the separator desvincula looks for: group 1 and note 4567 become "1-4567". A
    // blank number adds no line.
    if (!Edt_Numero_ND->text().trimmed().isEmpty())
        lbx_Itens->addItem(Edt_Empresa->text() + QStringLiteral("-") + Edt_Numero_ND->text());
}

void TfLiberaLoteND_DocFiscal::SpdBEClick()
{
    // Deleting a QListWidgetItem also takes it out of its list. With no line selected the pointer
    // is null and the delete does nothing.
    delete lbx_Itens->currentItem();
}

// The undo of a conversion: house number 0 detaches the note from its air house document.
void TfLiberaLoteND_DocFiscal::desvincula(const QString& linha)
{
    // For "1-4567" the dash is at 1, so left(1) gives "1" and mid(2, 10) gives "4567".
    const int traco = linha.indexOf(QLatin1Char('-'));
    bool grupoValido = false;
    bool notaValida = false;
    const int grupo = linha.left(traco).trimmed().toInt(&grupoValido);
    const int nota = linha.mid(traco + 1, 10).trimmed().toInt(&notaValida);
    // The dash needs its own test: without one, traco is -1, left(-1) returns the whole text and
    // mid(0, 10) its start, so "12" would pass as both group 12 and note 12. The two flags catch
    // empty, non-numeric or too large parts.
    if (traco < 0 || !grupoValido || !notaValida)
        throw std::runtime_error(QStringLiteral("A linha \"%1\" não é um grupo e uma nota de despacho.").arg(linha).toStdString());
    QString recusa;
    try {
        recusa = FDMDataBase->ADODatabase
                     ->queryValue(QStringLiteral("select ret_msg from dbo.stored_status_nota_despacho_house('G', :g, :n, 0, '', "
                                                 "null, null, null)"),
                                  {grupo, nota})
                     .toString();
    } catch (const std::exception& erro) {
        // A database error is kept as if it were a refusal, so both leave through the throw below
        // with the line they belong to.
        recusa = QString::fromUtf8(erro.what());
    }
    // An empty text, which a null result also gives, means the note was detached. Otherwise the
    // message reads like "ND 1-4567: reason".
    if (!recusa.isEmpty())
        throw std::runtime_error(QStringLiteral("ND %1: %2").arg(linha, recusa).toStdString());
}

void TfLiberaLoteND_DocFiscal::ExecutarClick()
{
    // Anything but Yes leaves before the button or the gauge is touched.
    if (MensagemSistema(this, QStringLiteral("Deseja Desfazer a Conversão  ?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Gauge1->setRange(0, lbx_Itens->count());
    Executar->setEnabled(false);
    // An error ends the run at its line, with the screen ready again.
    struct Restaura {
        QPushButton* botao;
        ~Restaura() { botao->setEnabled(true); }
    } restaura{Executar};
    CursorEspera espera;
    // With three lines the items handled are 2, 1 and 0. A throw from desvincula leaves the loop,
    // so the lines above the failing one are not tried.
    for (int i = lbx_Itens->count() - 1; i >= 0; --i) {
        desvincula(lbx_Itens->item(i)->text());
        Gauge1->setValue(i);
    }
}
