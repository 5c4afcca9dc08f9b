/*
 * Keeps the exception cities of one client, listed through a query bound to the tax id that
 * CarregaCliente receives. IncluirClick unlocks the entry and marks a pending inclusion in m_acao;
 * GravarClick settles the city code, has the database store the pair, then locks the entry and
 * reloads the list. ExcluirClick removes the selected row and ends in the same locked state.
 * m_codigoCidade carries the city picked in the search and returns to 0 when an entry text
 * changes, so a code is not kept for a text it does not belong to.
 */
#include "parties/UComprovEntregaExcecao.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBGrid.h"

TFComprovEntrega::TFComprovEntrega(QWidget* parent) : korv::ui::Form(parent)
{
    // The widgets must exist before travaEntrada touches them. The screen starts locked and stays
    // so until IncluirClick.
    montaTela();
    travaEntrada(true);
}

void TFComprovEntrega::montaTela()
{
    setObjectName(QStringLiteral("FComprovEntrega"));
    setWindowTitle(QStringLiteral("Comprovante de Entrega - Cidades Exceções"));
    // The query stays closed here: reabre supplies the tax id and opens it.
    Qry_Excecao = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select cod_cnpj_cpf, cod_cidade, cidade, sig_estado, nome "
                       "from dbo.view_pesquisa_comprov_entrega_excecao where cod_cnpj_cpf = :cod_cnpj_cpf "
                       "order by cidade"),
        this);
    Qry_Excecao->setObjectName(QStringLiteral("Qry_Excecao"));
    Qry_Excecao->setReadOnly(true);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar"));
    auto botao = [this, barra](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, barra);
        b->setObjectName(QLatin1String(nome));
        barra->addWidget(b);
        return b;
    };
    Incluir = botao("Incluir", QStringLiteral("&Incluir"));
    Excluir = botao("Excluir", QStringLiteral("&Excluir"));
    Gravar = botao("Gravar", QStringLiteral("&Gravar"));
    Sair = botao("Sair", QStringLiteral("&Sair"));

    auto edit = [this](const char* nome, bool maiusculas) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (maiusculas)
            MaiusculasAoDigitar(e);
        return e;
    };
    Edt_Cnpj = edit("Edt_Cnpj", false);
    Edt_Cliente = edit("Edt_Cliente", false);
    Edt_UF = edit("Edt_UF", true);
    Edt_UF->setMaxLength(2);
    Edt_Cidade = edit("Edt_Cidade", true);
    Edt_Cidade->setMaxLength(50);
    for (QLineEdit* leitura : {Edt_Cnpj, Edt_Cliente})
        leitura->setReadOnly(true);
    SB_PesqCidade = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqCidade"), QStringLiteral("Pesquisa Cidade..."));

    auto* grade = new QGridLayout;
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Cnpj"), QStringLiteral("CNPJ / CPF")), 0, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Cliente"), QStringLiteral("Cliente")), 0, 1, 1, 2);
    grade->addWidget(Edt_Cnpj, 1, 0);
    grade->addWidget(Edt_Cliente, 1, 1, 1, 2);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_UF"), QStringLiteral("UF")), 2, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Cidade"), QStringLiteral("Nome da Cidade ( Não Abreviar )")),
                     2, 1);
    grade->addWidget(Edt_UF, 3, 0);
    grade->addWidget(Edt_Cidade, 3, 1);
    grade->addWidget(SB_PesqCidade, 3, 2);
    Grade = CriaGradeLista(this, QStringLiteral("Grade"), Qry_Excecao,
                           {{QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
                            {QStringLiteral("SIG_ESTADO"), QStringLiteral("UF")},
                            {QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("CNPJ / CPF")},
                            {QStringLiteral("NOME"), QStringLiteral("Cliente")}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addLayout(grade);
    layout->addWidget(Grade, 1);
    resize(620, 420);

    // A typed change of any entry drops the city chosen in the lookup.
    for (QLineEdit* e : {Edt_UF, Edt_Cidade, Edt_Cnpj, Edt_Cliente})
        connect(e, &QLineEdit::textChanged, this, [this] { m_codigoCidade = 0; });
    AoClicar(Incluir, this, [this] { IncluirClick(); });
    AoClicar(Excluir, this, [this] { ExcluirClick(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(Sair, this, [this] { close(); });
    AoClicar(SB_PesqCidade, this, [this] { SB_PesqCidadeClick(); });
}

void TFComprovEntrega::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
}

void TFComprovEntrega::CarregaCliente(const QString& cnpj, const QString& nome)
{
    Edt_Cnpj->setText(cnpj.trimmed());
    Edt_Cliente->setText(nome.trimmed());
    // The two setText calls reach the textChanged handler only when a text really differs. Loading
    // the same client again would keep an old code without this line.
    m_codigoCidade = 0;
    reabre();
}

void TFComprovEntrega::reabre()
{
    // An open list would keep the rows of the previous tax id, so it is closed, bound again and
    // reopened.
    Qry_Excecao->close();
    Qry_Excecao->setParamValues({Edt_Cnpj->text()});
    Qry_Excecao->open();
}

void TFComprovEntrega::travaEntrada(bool travada)
{
    // The client's two boxes are left out because montaTela makes them read-only for good.
    for (QLineEdit* e : {Edt_UF, Edt_Cidade})
        e->setReadOnly(travada);
    SB_PesqCidade->setEnabled(!travada);
}

void TFComprovEntrega::IncluirClick()
{
    // Without this mark GravarClick returns at once. The same letter is later sent to the database
    // as the kind of operation.
    m_acao = QStringLiteral("I");
    travaEntrada(false);
    Edt_UF->setFocus();
}

void TFComprovEntrega::SB_PesqCidadeClick()
{
    const QString uf = Edt_UF->text().trimmed();
    if (uf.isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Informe a Unidade Federativa."), QStringLiteral("Korvelta"), MB_ICONINFORMATION);
        return;
    }
    QString codigo;
    {
        // The restriction object lives just for this block, so it is destroyed as soon as the
        // search returns.
        RestringePesquisa doEstado(QStringLiteral("SIG_ESTADO"), uf);
        codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    }
    // A blank, non-numeric, zero or negative code counts as no choice: toInt gives 0 for a text
    // such as "abc". The city is dropped but the state typed stays.
    if (codigo.trimmed().isEmpty() || codigo.toInt() <= 0) {
        Edt_Cidade->clear();
        m_codigoCidade = 0;
        return;
    }
    const QString nome = RetornoPesquisa2, estado = RetornoPesquisa3;
    Edt_UF->setText(estado);
    Edt_Cidade->setText(nome);
    // This must follow the setText calls, whose textChanged handler zeroes the code. With code 57
    // chosen, the new texts first set 0 and then 57 is stored; in the reverse order 0 would remain
    // and GravarClick would look the city up by name.
    m_codigoCidade = codigo.toInt();
}

void TFComprovEntrega::GravarClick()
{
    if (m_acao.isEmpty())
        return;
    korv::db::Connection* conexao = Qry_Excecao->connection();
    if (m_codigoCidade == 0) {
        // A city picked in the search already has its code; a typed one is resolved here from its
        // name and state.
        korv::db::Dataset achada(conexao, QStringLiteral("select retorna, retcodigo from dbo.stored_fk_cidade('IA', "
                                                         ":descricao, :estado, 0, null)"));
        achada.setParamValues({Edt_Cidade->text().trimmed(), Edt_UF->text().trimmed()});
        achada.open();
        // The answer "NÃO" means no such city and leaves the code at 0; another answer brings the
        // code in RETCODIGO.
        if (achada.fieldByName(QStringLiteral("RETORNA")).asString() != QStringLiteral("NÃO"))
            m_codigoCidade = achada.fieldByName(QStringLiteral("RETCODIGO")).asInteger();
        else
            MensagemTitulo(this, QStringLiteral("Cidade não Localizada!"), QStringLiteral("Korvelta"), MB_ICONINFORMATION);
    }
    // With no code nothing is stored. m_acao and the unlocked entry are left as they are, so the
    // user can correct the name and save again.
    if (m_codigoCidade == 0)
        return;
    conexao->execute(QStringLiteral("select dbo.stored_iae_comprov_entrega_excecao(:tipo, :cnpj, :cidade)"),
                     {m_acao, Edt_Cnpj->text(), m_codigoCidade});
    // Reached only once the database call has returned; an exception from it would leave the
    // inclusion pending.
    m_acao.clear();
    travaEntrada(true);
    reabre();
}

void TFComprovEntrega::ExcluirClick()
{
    if (!Qry_Excecao->isActive() || Qry_Excecao->isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Informe a Cidade a ser Excluída."), QStringLiteral("Korvelta"), MB_ICONINFORMATION);
        return;
    }
    // The keys come from the selected row, not from the entry boxes, which may hold a city still
    // being typed.
    Qry_Excecao->connection()->execute(
        QStringLiteral("select dbo.stored_iae_comprov_entrega_excecao('E', :cnpj, :cidade)"),
        {Qry_Excecao->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString(),
         Qry_Excecao->fieldByName(QStringLiteral("COD_CIDADE")).asInteger()});
    // Removing a city also ends an inclusion that was under way: a new one has to start again at
    // IncluirClick.
    m_acao.clear();
    travaEntrada(true);
    reabre();
}
