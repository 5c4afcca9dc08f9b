/*
 * A dialog that produces the invoice file for one company group and invoice number through
 * TArquivoFaturaToyota. The group starts as that of the logged-in company and can be replaced
 * through the search screen. Button1Click settles the group, attaches a progress callback to the
 * generator, runs it and keeps the result in m_resultado; the form stays open, ready for another
 * number.
 */
#include "edi/telas/UGeraFatToyota.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TfrmGeraFatToyota::TfrmGeraFatToyota(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    edtGrupo->setText(QString::number(GrupoEmpresaLogado));
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(SB_PesqGrupoEmp, this, [this] { SB_PesqGrupoEmpClick(); });
}

void TfrmGeraFatToyota::montaTela()
{
    setObjectName(QStringLiteral("frmGeraFatToyota"));
    setWindowTitle(QStringLiteral("Gerar Arquivo de Fatura - Toyota"));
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
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    campos->addRow(QString::fromUtf8("Nº da Fatura:"), Edit1);
    Button1 = new QPushButton(QStringLiteral("Gerar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(Gauge1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    resize(420, 160);
}

void TfrmGeraFatToyota::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
    // The group is read-only, so typing starts in the invoice number.
    Edit1->setFocus();
}

void TfrmGeraFatToyota::SB_PesqGrupoEmpClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    if (!grupo.isEmpty())
        edtGrupo->setText(grupo);
}

void TfrmGeraFatToyota::Button1Click()
{
    bool numero = false;
    int grupo = edtGrupo->text().trimmed().toInt(&numero);
    // An empty or non-numeric group becomes 1: "12" gives 12, a blank field gives 1, and the field
    // then shows the 1.
    if (!numero) {
        grupo = 1;
        edtGrupo->setText(QStringLiteral("1"));
    }
    CursorEspera espera;
    TArquivoFaturaToyota arquivo(*FDMDataBase->ADODatabase);
    arquivo.Progresso = [this](int feitas, int total) {
        // Range before value: QProgressBar drops a value above its maximum.
        Gauge1->setMaximum(total);
        Gauge1->setValue(feitas);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The destructor resets the gauge however the method ends, by return or by an exception from
    // Gera.
    struct RestauraBarra {
        QProgressBar* barra;
        ~RestauraBarra() { barra->setValue(0); }
    } restaura{Gauge1};
    // The declaration of restaura has to come before this call, or a throw here would leave the
    // gauge part-way.
    m_resultado = arquivo.Gera(grupo, Edit1->text(), UsuarioLogadoCurto);
}
