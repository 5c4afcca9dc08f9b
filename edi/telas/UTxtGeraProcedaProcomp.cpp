/*
 * Collects invoice numbers in a list and hands them, with a company group and the user's short
 * name, to the generator in one blocking call. The add button and Enter feed the list through the
 * same method, and Faturas() decides whether the list or the typed number is used. During the run
 * the generator calls back to show the current invoice and the progress. The inputs are cleared
 * when the result says the run was completed; otherwise the list stays for another try.
 */
#include "edi/telas/UTxtGeraProcedaProcomp.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFTxtGeraProcedaProcomp::TFTxtGeraProcedaProcomp(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    // The field is read-only, so after this it changes through the group search or the fallback in
    // Button1Click.
    edtGrupo->setText(QString::number(GrupoEmpresaLogado));
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(SB_PesqGrupoEmp, this, [this] { SB_PesqGrupoEmpClick(); });
    AoClicar(addFatura, this, [this] { addFaturaClick(); });
    AoClicar(RemoveFatura, this, [this] { RemoveFaturaClick(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress(); });
}

void TFTxtGeraProcedaProcomp::montaTela()
{
    setObjectName(QStringLiteral("FTxtGeraProcedaProcomp"));
    setWindowTitle(QStringLiteral("Gerar Arquivo de Fatura - Procomp"));
    auto* campos = new QFormLayout;
    auto* linhaGrupo = new QHBoxLayout;
    edtGrupo = new QLineEdit(this);
    edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
    edtGrupo->setReadOnly(true);
    SB_PesqGrupoEmp = new QToolButton(this);
    SB_PesqGrupoEmp->setObjectName(QStringLiteral("SB_PesqGrupoEmp"));
    SB_PesqGrupoEmp->setText(QStringLiteral("..."));
    linhaGrupo->addWidget(edtGrupo);
    linhaGrupo->addWidget(SB_PesqGrupoEmp);
    campos->addRow(QStringLiteral("Empresa:"), linhaGrupo);
    auto* linhaFatura = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    addFatura = new QToolButton(this);
    addFatura->setObjectName(QStringLiteral("addFatura"));
    addFatura->setText(QStringLiteral("+"));
    addFatura->setToolTip(QStringLiteral("Adiciona"));
    RemoveFatura = new QToolButton(this);
    RemoveFatura->setObjectName(QStringLiteral("RemoveFatura"));
    RemoveFatura->setText(QStringLiteral("-"));
    RemoveFatura->setToolTip(QStringLiteral("Remove"));
    linhaFatura->addWidget(Edit1);
    linhaFatura->addWidget(addFatura);
    linhaFatura->addWidget(RemoveFatura);
    campos->addRow(QString::fromUtf8("Nº da Fatura:"), linhaFatura);
    lstFaturas = new QListWidget(this);
    lstFaturas->setObjectName(QStringLiteral("lstFaturas"));
    campos->addRow(QString(), lstFaturas);
    Button1 = new QPushButton(QStringLiteral("Gerar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Enter in Edit1 also reaches the dialog, which would press an auto-default button; adding an
    // invoice by Enter would then start the run too.
    Button1->setAutoDefault(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(Gauge1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    resize(420, 320);
}

void TFTxtGeraProcedaProcomp::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
    Edit1->setFocus();
}

void TFTxtGeraProcedaProcomp::SB_PesqGrupoEmpClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    if (!grupo.isEmpty())
        edtGrupo->setText(grupo);
}

void TFTxtGeraProcedaProcomp::addFaturaClick()
{
    const QString fatura = Edit1->text().trimmed();
    // Numbers are compared as text, so "0123" and "123" are two entries. A duplicate is not added
    // and stays in the field, which is cleared after a real addition.
    if (fatura.isEmpty() || !lstFaturas->findItems(fatura, Qt::MatchExactly).isEmpty())
        return;
    lstFaturas->addItem(fatura);
    Edit1->clear();
}

// Enter in the invoice field adds it, as the add button does.
void TFTxtGeraProcedaProcomp::Edit1KeyPress()
{
    addFaturaClick();
}

void TFTxtGeraProcedaProcomp::RemoveFaturaClick()
{
    // Deleting a QListWidgetItem also takes it out of the list; with no current item this deletes
    // null, which does nothing.
    delete lstFaturas->currentItem();
}

QStringList TFTxtGeraProcedaProcomp::Faturas() const
{
    QStringList faturas;
    for (int i = 0; i < lstFaturas->count(); ++i)
        faturas << lstFaturas->item(i)->text();
    // The typed number counts just when the list is empty. With 10 and 11 listed and 12 still in
    // the field, the run gets 10 and 11.
    if (faturas.isEmpty())
        faturas << Edit1->text().trimmed();
    return faturas;
}

void TFTxtGeraProcedaProcomp::Button1Click()
{
    // With an empty list both the typed number and the group are needed, so Faturas() cannot
    // return a blank entry here. A filled list passes even without a group, which the next step
    // sets to 1.
    if (lstFaturas->count() == 0 && (Edit1->text().trimmed().isEmpty() || edtGrupo->text().trimmed().isEmpty()))
        return;
    bool numero = false;
    int grupo = edtGrupo->text().trimmed().toInt(&numero);
    if (!numero) {
        grupo = 1;
        edtGrupo->setText(QStringLiteral("1"));
    }
    CursorEspera espera;
    TArquivoFaturaProcomp arquivo(*FDMDataBase->ADODatabase);
    // This overwrites the typed number, which does no harm to the run: Faturas() is evaluated
    // before Gera starts.
    arquivo.FaturaAtual = [this](const QString& fatura) { Edit1->setText(fatura); };
    arquivo.Progresso = [this](int feitas, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(feitas);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The destructor resets the bar on a normal return and also when Gera throws.
    struct RestauraBarra {
        QProgressBar* barra;
        ~RestauraBarra() { barra->setValue(0); }
    } restaura{Gauge1};
    m_resultado = arquivo.Gera(grupo, Faturas(), UsuarioLogadoCurto);
    // If Gera throws, this is not reached and m_resultado still holds the previous run's result.
    if (m_resultado.concluida) {
        lstFaturas->clear();
        Edit1->clear();
    }
}
