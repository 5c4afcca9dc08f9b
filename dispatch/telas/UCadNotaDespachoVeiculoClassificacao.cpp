/*
 * Lets the user build the list of vehicle classes of a dispatch note, each with a quantity and a
 * trip number. The dialog holds no rules: the two tool buttons pass the typed text to
 * m_classificacao, and the grid shows the caller's class rows through a data source.
 * PreparaClassificacaoVeiculo has to run between construction and showing, because it hands over
 * the connection, the note and the rows that the buttons work on. AbreClassificacaoVeiculoND
 * carries out that sequence.
 */
#include "dispatch/telas/UCadNotaDespachoVeiculoClassificacao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::Dataset;

TFCadNotaDespachoVeiculoClassificacao::TFCadNotaDespachoVeiculoClassificacao(QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FCadNotaDespachoVeiculoClassificacao"));
    criaTela();
}

void TFCadNotaDespachoVeiculoClassificacao::criaTela()
{
    setWindowTitle(QStringLiteral("Generalidade por Tipo de Veículo"));
    setFixedSize(334, 212);
    auto* grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Tipo de Veículo"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Qtde"), this), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Nr.Viagem"), this), 0, 2);
    cbTpVeiculo = new QComboBox(this);
    cbTpVeiculo->setObjectName(QStringLiteral("cbTpVeiculo"));
    edtQtde = new QLineEdit(QStringLiteral("1"), this);
    edtQtde->setObjectName(QStringLiteral("edtQtde"));
    edtViagem = new QLineEdit(QStringLiteral("1"), this);
    edtViagem->setObjectName(QStringLiteral("edtViagem"));
    btnAddBanco = new QToolButton(this);
    btnAddBanco->setObjectName(QStringLiteral("btnAddBanco"));
    btnAddBanco->setText(QStringLiteral("+"));
    btnDelBanco = new QToolButton(this);
    btnDelBanco->setObjectName(QStringLiteral("btnDelBanco"));
    btnDelBanco->setText(QStringLiteral("-"));
    grade->addWidget(cbTpVeiculo, 1, 0);
    grade->addWidget(edtQtde, 1, 1);
    grade->addWidget(edtViagem, 1, 2);
    grade->addWidget(btnAddBanco, 1, 3);
    grade->addWidget(btnDelBanco, 1, 4);
    DBGrid1 = new korv::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Read-only, so within this dialog the rows change through the + and - buttons alone.
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({{QStringLiteral("SIG_VEICULO_CLASSIFICACAO"), QStringLiteral("Tp.Veículo")},
                         {QStringLiteral("QTDE"), QStringLiteral("Qtde")},
                         {QStringLiteral("NR_VIAGEM"), QStringLiteral("Nr.Viagem")}});
    grade->addWidget(DBGrid1, 2, 0, 1, 5);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    grade->addWidget(btnOK, 3, 4);

    connect(btnAddBanco, &QToolButton::clicked, this, &TFCadNotaDespachoVeiculoClassificacao::btnAddBancoClick);
    connect(btnDelBanco, &QToolButton::clicked, this, &TFCadNotaDespachoVeiculoClassificacao::btnDelBancoClick);
    // OK merely closes the dialog. Additions and removals were already applied to the class rows
    // at each click, so nothing is left to store here.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFCadNotaDespachoVeiculoClassificacao::PreparaClassificacaoVeiculo(korv::db::Connection& conexao, int grupo,
                                                                      int numero, Dataset& nd, Dataset& classes)
{
    m_classificacao.Prepara(conexao, grupo, numero, nd, classes);
    // The data source is created on the first call and stays bound to that dataset. A repeated
    // call must therefore pass the same class rows, or the grid and m_classificacao would work on
    // different ones.
    if (!m_fonte)
        m_fonte = new korv::ui::DataSource(&classes, this);
    DBGrid1->setDataSource(m_fonte);
    // Emptied first so that a repeated call does not list the classes twice.
    cbTpVeiculo->clear();
    cbTpVeiculo->addItems(m_classificacao.Opcoes());
    // With no entry selected, currentText() is empty, so a class is added only after the user has
    // picked one or the rules have judged the empty text.
    cbTpVeiculo->setCurrentIndex(-1);
}

void TFCadNotaDespachoVeiculoClassificacao::btnAddBancoClick()
{
    // A refusal raised as DbError becomes a message and the dialog stays open with the typed
    // values, ready to be corrected.
    try {
        m_classificacao.Adiciona(cbTpVeiculo->currentText(), edtQtde->text(), edtViagem->text());
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.message(), MB_ICONINFORMATION);
    }
}

void TFCadNotaDespachoVeiculoClassificacao::btnDelBancoClick()
{
    try {
        m_classificacao.Remove();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.message(), MB_ICONINFORMATION);
    }
}

int AbreClassificacaoVeiculoND(QWidget* tela, TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const int grupo = int(InteiroCampoND(nd, "COD_GRUPOEMPRESA"));
    // A note being inserted passes 0 without reading NUMERO_ND; an existing note 1234 passes 1234.
    // The group code is read in both cases.
    const int numero = nd.state() == korv::db::DatasetState::Insert ? 0 : int(InteiroCampoND(nd, "NUMERO_ND"));
    TFCadNotaDespachoVeiculoClassificacao dialogo(tela);
    dialogo.PreparaClassificacaoVeiculo(nota.Conexao(), grupo, numero, nd, *nota.QryNotaDespachoVeiculoClassificacao);
    return dialogo.execModal();
}
