/*
 * Lists the exempt CNPJs with their modal, adds one from the edits above the grid and removes the
 * one on the grid's current row. The constructor builds the controls, opens the list and wires the
 * three buttons. Both changes go through one database routine, told apart by its first argument
 * ('I' to add, 'E' to remove), and then reabre reads the list again, so the grid shows what the
 * database kept and not what was typed.
 */
#include "payables/tela/UCadComissaoCNPJIsento.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFCadComissaoCNPJIsento::TFCadComissaoCNPJIsento(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FCadComissaoCNPJIsento"));
    setWindowTitle(QStringLiteral("Cadastro de CNPJs Isentos de Comissão"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    EdtCnpj = new QLineEdit(this);
    EdtCnpj->setObjectName(QStringLiteral("EdtCnpj"));
    EdtNomeCliente = new QLineEdit(this);
    EdtNomeCliente->setObjectName(QStringLiteral("EdtNomeCliente"));
    EdtNomeCliente->setReadOnly(true);
    EdtModal = new QLineEdit(this);
    // The modal is a single character, turned to upper case while it is typed, so it reaches the
    // routine in one spelling.
    EdtModal->setObjectName(QStringLiteral("EdtModal"));
    EdtModal->setMaxLength(1);
    MaiusculasAoDigitar(EdtModal);
    SB_PesqCliente = new QPushButton(QStringLiteral("..."), this);
    SB_PesqCliente->setObjectName(QStringLiteral("SB_PesqCliente"));
    BtnAdicionar = new QPushButton(QStringLiteral("Adicionar"), this);
    BtnAdicionar->setObjectName(QStringLiteral("BtnAdicionar"));
    grade->addWidget(new QLabel(QStringLiteral("CNPJ"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Nome Cliente"), this), 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Modal"), this), 0, 3);
    grade->addWidget(EdtCnpj, 1, 0);
    grade->addWidget(SB_PesqCliente, 1, 1);
    grade->addWidget(EdtNomeCliente, 1, 2);
    grade->addWidget(EdtModal, 1, 3);
    grade->addWidget(BtnAdicionar, 1, 4);
    layout->addLayout(grade);
    // The inner join takes the name from the client table, so an exemption whose CNPJ has no
    // client row is not listed.
    QryIsentos = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select i.codigo_cnpj_cpf, c.nome, i.modal, i.usua_inclusao, i.data_inclusao "
                       "  from comissao_agentes.comissao_cnpj_isento i join dbo.cliente c on c.codigo_cnpj_cpf = i.codigo_cnpj_cpf "
                       " order by c.nome, i.modal"),
        this);
    QryIsentos->setObjectName(QStringLiteral("QryIsentos"));
    auto* lista = new QHBoxLayout;
    GrdIsentos = CriaGradeLista(this, QStringLiteral("GrdIsentos"), QryIsentos,
                                {{.fieldName = "CODIGO_CNPJ_CPF", .title = "CNPJ"},
                                 {.fieldName = "NOME", .title = "Nome"},
                                 {.fieldName = "MODAL", .title = "Modal"},
                                 {.fieldName = "USUA_INCLUSAO", .title = "Usuário Inclusão"},
                                 {.fieldName = "DATA_INCLUSAO", .title = "Data Inclusão"}});
    BtnRemover = new QPushButton(QStringLiteral("Remover"), this);
    BtnRemover->setObjectName(QStringLiteral("BtnRemover"));
    lista->addWidget(GrdIsentos, 1);
    lista->addWidget(BtnRemover, 0, Qt::AlignTop);
    layout->addLayout(lista, 1);
    resize(720, 420);
    AoClicar(SB_PesqCliente, this, [this] { ClienteClick(); });
    AoClicar(BtnAdicionar, this, [this] { AdicionarClick(); });
    AoClicar(BtnRemover, this, [this] { RemoverClick(); });
    // The first load comes last, when the dataset and its grid both exist.
    reabre();
}

// A close and an open run the select again; rows added or removed through the routine would not
// show otherwise.
void TFCadComissaoCNPJIsento::reabre()
{
    QryIsentos->close();
    QryIsentos->open();
}

// The search hands its choice back in the global return values: the CNPJ in the first, the name in
// the second. The name is for display only, as AdicionarClick sends just the CNPJ.
void TFCadComissaoCNPJIsento::ClienteClick()
{
    AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    EdtCnpj->setText(RetornoPesquisa1.trimmed());
    EdtNomeCliente->setText(RetornoPesquisa2.trimmed());
}

void TFCadComissaoCNPJIsento::AdicionarClick()
{
    // Nothing is checked here: blank edits go to the routine as empty strings, and accepting or
    // refusing them is left to it.
    ExecutaSql(QStringLiteral("select dbo.stored_iae_comissao_cnpj_isento('I', :cnpj, :modal, :usuario)"),
               {EdtCnpj->text().trimmed(), EdtModal->text().trimmed(), UsuarioLogadoCurto}, EXECUTA_COMANDO);
    reabre();
}

void TFCadComissaoCNPJIsento::RemoverClick()
{
    // With an empty list there is no current row to read the CNPJ from.
    if (QryIsentos->isEmpty())
        return;
    // The modal is a literal null in the text, so only two values are bound, in the order of the
    // markers: CNPJ, then user.
    ExecutaSql(QStringLiteral("select dbo.stored_iae_comissao_cnpj_isento('E', :cnpj, null, :usuario)"),
               {QryIsentos->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString(), UsuarioLogadoCurto}, EXECUTA_COMANDO);
    reabre();
}
