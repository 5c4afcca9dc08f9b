/*
 * The service id shown in Edt_IdServico is also the working state: CarregaServico writes it, and
 * both the grid query and the save read it back. Moving through the grid copies the row's content
 * into the combo box, and the two buttons act on the combo's text. Both end in grava, which turns
 * the text into an id, calls the database function and reopens the grid. CarregaServico has to run
 * before the screen is used, because the constructor leaves the dataset closed and the combo
 * empty.
 */
#include "tariffs/UCadServicoPrazoConteudo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBGrid.h"

TFCadServicoPrazoConteudo::TFCadServicoPrazoConteudo(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadServicoPrazoConteudo"));
    setWindowTitle(QStringLiteral("Conteúdos para o cálculo de Prazos"));
    auto* layout = new QVBoxLayout(this);

    auto* servico = new QGroupBox(QStringLiteral("Serviço"), this);
    auto* linhaServico = new QGridLayout(servico);
    Edt_IdServico = new QLineEdit(servico);
    Edt_IdServico->setObjectName(QStringLiteral("Edt_IdServico"));
    Edt_DsServico = new QLineEdit(servico);
    Edt_DsServico->setObjectName(QStringLiteral("Edt_DsServico"));
    // Both boxes only display the service, so they refuse typing and stay out of the tab order.
    for (QLineEdit* caixa : {Edt_IdServico, Edt_DsServico}) {
        caixa->setReadOnly(true);
        caixa->setFocusPolicy(Qt::NoFocus);
    }
    Edt_IdServico->setMaximumWidth(70);
    linhaServico->addWidget(new QLabel(QStringLiteral("ID"), servico), 0, 0);
    linhaServico->addWidget(new QLabel(QStringLiteral("Descrição"), servico), 0, 1);
    linhaServico->addWidget(Edt_IdServico, 1, 0);
    linhaServico->addWidget(Edt_DsServico, 1, 1);
    layout->addWidget(servico);

    auto* conteudo = new QGroupBox(QStringLiteral("Conteúdo"), this);
    auto* linhaConteudo = new QHBoxLayout(conteudo);
    cbConteudo = new QComboBox(conteudo);
    cbConteudo->setObjectName(QStringLiteral("cbConteudo"));
    // GradeScroll depends on this: in an editable combo, setCurrentText writes any text, while in
    // a fixed one it can only select an item already listed. It also lets the clerk type freely,
    // which is why grava looks the text up.
    cbConteudo->setEditable(true);
    cbConteudo->setMinimumWidth(240);
    linhaConteudo->addWidget(cbConteudo, 1);
    BtnAdicionar = new QPushButton(QStringLiteral("Adicionar"), conteudo);
    BtnAdicionar->setObjectName(QStringLiteral("BtnAdicionar"));
    BtnRemover = new QPushButton(QStringLiteral("Remover"), conteudo);
    BtnRemover->setObjectName(QStringLiteral("BtnRemover"));
    linhaConteudo->addWidget(BtnAdicionar);
    linhaConteudo->addWidget(BtnRemover);
    layout->addWidget(conteudo);
    AoClicar(BtnAdicionar, this, [this] { AdicionarClick(); });
    AoClicar(BtnRemover, this, [this] { RemoverClick(); });

    // The test keeps a missing data module from being dereferenced here; the dataset then starts
    // with a null connection.
    Qry_Itens = new korv::db::Dataset(
        FDMDataBase ? FDMDataBase->ADODatabase : nullptr,
        QStringLiteral("select c.ds_conteudo, c.id_conteudo from dbo.servico_conteudo_prazo p "
                       "join dbo.conteudo c on c.id_conteudo = p.id_conteudo "
                       "where p.id_servico = :servico order by c.ds_conteudo"),
        this);
    Qry_Itens->setObjectName(QStringLiteral("Qry_Itens"));
    DBGridConteudos = CriaGradeLista(this, QStringLiteral("DBGridConteudos"), Qry_Itens,
                                     {{.fieldName = QStringLiteral("DS_CONTEUDO"), .title = QStringLiteral("Conteúdo")}});
    layout->addWidget(DBGridConteudos, 1);
    connect(Qry_Itens, &korv::db::Dataset::scrolled, this, [this] { GradeScroll(); });
}

// Id 0 stands for no service. It is shown as an empty box, which toInt reads back as 0, so the
// list is queried for service 0 and both buttons are disabled. Service 42 makes the round trip as
// the text 42.
void TFCadServicoPrazoConteudo::CarregaServico(int idServico, const QString& descricao)
{
    Edt_IdServico->setText(idServico == 0 ? QString() : QString::number(idServico));
    Edt_DsServico->setText(descricao);
    // Has to follow the two setText calls, as it takes the service from the box. It also comes
    // before the combo is refilled, so any text the grid puts there on opening is cleared.
    abreItens();
    cbConteudo->clear();
    // Contents sharing a description appear once, since the combo holds only texts and no ids.
    korv::db::Dataset conteudos(Qry_Itens->connection(),
                                QStringLiteral("select distinct ds_conteudo from dbo.conteudo order by ds_conteudo"));
    conteudos.open();
    for (conteudos.first(); !conteudos.eof(); conteudos.next())
        cbConteudo->addItem(conteudos.field(0).asString());
    // Qt makes the first item added to an empty combo current. Index -1 blanks it again, so
    // Adicionar cannot add the first content without a choice.
    cbConteudo->setCurrentIndex(-1);
    const bool comServico = idServico != 0;
    BtnAdicionar->setEnabled(comServico);
    BtnRemover->setEnabled(comServico);
}

void TFCadServicoPrazoConteudo::abreItens()
{
    // The dataset is closed first so that the reopened query runs with the new service id.
    Qry_Itens->close();
    Qry_Itens->setParamValues({Edt_IdServico->text().toInt()});
    Qry_Itens->open();
}

// The list follows the row selected, so that Remover removes what the clerk sees selected.
void TFCadServicoPrazoConteudo::GradeScroll()
{
    // With no current row there is no content to copy, so the combo keeps its text.
    if (Qry_Itens->isActive() && !Qry_Itens->isEmpty())
        cbConteudo->setCurrentText(CampoAtual(*Qry_Itens, QStringLiteral("DS_CONTEUDO")));
}

void TFCadServicoPrazoConteudo::AdicionarClick()
{
    grava(QStringLiteral("I"));
}

void TFCadServicoPrazoConteudo::RemoverClick()
{
    grava(QStringLiteral("E"));
}

void TFCadServicoPrazoConteudo::grava(const QString& tipo)
{
    const QString texto = cbConteudo->currentText();
    if (texto.trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("O campo com o conteúdo não pode ficar em branco."), MB_ICONINFORMATION);
        return;
    }
    korv::db::Connection& conexao = *Qry_Itens->connection();
    const korv::db::Variant id = conexao.queryValue(
        QStringLiteral("select id_conteudo from dbo.conteudo where ds_conteudo = :conteudo limit 1"), {texto});
    // A null id means no content carries this text, which happens when the clerk typed something
    // outside the list. Stopping here keeps a null id from reaching the database function.
    if (korv::db::isNullValue(id)) {
        MensagemSistema(this, QStringLiteral("O conteúdo selecionado não existe!!! Por favor verifique."),
                        MB_ICONINFORMATION);
        return;
    }
    // The function is run through a select, and its result is not used. The casts give service and
    // content the integer type its arguments expect.
    conexao.queryValue(QStringLiteral("select dbo.stored_iae_servico_conteudo_prazo(:tipo, cast(:servico as integer), "
                                      "cast(:conteudo as integer), :usuario)"),
                       {tipo, Edt_IdServico->text().toInt(), id, UsuarioLogadoCurto});
    abreItens();
}
