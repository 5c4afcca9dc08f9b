/*
 * Edits the ad valorem of city pairs within one validity, where the row stores only city codes. A
 * search button leads to escolheCidade, which writes the chosen code to the row; the data source
 * then reports the change and mostraCidades looks up the name and state to show beside the code.
 * Those two texts are for display and are not saved. Opening, saving, deleting and importing come
 * from the base.
 */
#include "tariffs/UCadGeneralidadeItemCidade.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

namespace {

// Read-only and without focus, so the Tab key passes over it. A width of 0 sets no limit and lets
// the layout stretch the field; 40 caps it at 40 pixels.
QLineEdit* criaLeituraCidade(QWidget* pai, const QString& nome, int largura)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    if (largura > 0)
        edit->setMaximumWidth(largura);
    return edit;
}

}  // namespace

TFCadGeneralidadeItemCidade::TFCadGeneralidadeItemCidade(QWidget* parent) : TFCadGeneralidadeItemBase(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Generalidade",
            .paramRetorno1 = "@RET_SIG_GRUPOCLIENTE",
            .paramRetorno2 = "@RET_SEQ_GENERALIDADE",
            .chaveSimples = false});
    FormCreate();
    PreparaBarra();
    // Hidden once FormCreate and PreparaBarra have prepared the tool bar, because EscondeBotao
    // searches the bar for the button's action.
    EscondeBotao(Alterar);
    AbreLista();
}

void TFCadGeneralidadeItemCidade::montaTela()
{
    setObjectName(QStringLiteral("FCadGeneralidadeItemCidade"));
    Qry->setSql(QStringLiteral(
        "select sig_grupocliente, seq_generalidade, vigencia, cid_origem, cid_destino, advalorem, "
        "id_generalidadeitem_cidade from dbo.generalidadeitem_cidade "
        "where sig_grupocliente = :sig_grupocliente and seq_generalidade = :seq_generalidade "
        "and vigencia = :vigencia order by id_generalidadeitem_cidade"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GENERALIDADEITEM_CIDADE"));

    // montaLado fills the member pointers passed by reference, so both calls must come before the
    // buttons are connected and before DeclaraCampos places the finished sides.
    QWidget* origem = montaLado(QStringLiteral("Origem"), Edt_CidadeOrigem, Edt_UFOrigem, SB_PesqCidadeOrigem);
    QWidget* destino = montaLado(QStringLiteral("Destino"), Edt_CidadeDestino, Edt_UFDestino, SB_PesqCidadeDestino);
    AoClicar(SB_PesqCidadeOrigem, this, [this] { SB_PesqCidadeOrigemClick(); });
    AoClicar(SB_PesqCidadeDestino, this, [this] { SB_PesqCidadeDestinoClick(); });
    auto* grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                                 {{.fieldName = "SIG_GRUPOCLIENTE", .title = "Sig. Grupo", .width = 70},
                                  {.fieldName = "SEQ_GENERALIDADE", .title = "Seq. Generalidade", .width = 100},
                                  {.fieldName = "VIGENCIA", .title = "Vigência", .width = 80},
                                  {.fieldName = "CID_ORIGEM", .title = "Origem", .width = 70},
                                  {.fieldName = "CID_DESTINO", .title = "Destino", .width = 70},
                                  {.fieldName = "ADVALOREM", .title = "Advalorem", .width = 80}});
    // LADO_ORIGEM, LADO_DESTINO and LISTA are not columns of the query; they only place ready
    // widgets in the layout.
    DeclaraCampos({
        {{.campo = "SIG_GRUPOCLIENTE", .rotulo = "Sig. Grupo", .tipo = TipoCampo::Leitura, .largura = 4},
         {.campo = "SEQ_GENERALIDADE", .rotulo = "Seq. Generalidade", .tipo = TipoCampo::Leitura, .largura = 6},
         {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Leitura, .largura = 10}},
        {{.campo = "CID_ORIGEM", .rotulo = "Origem", .tipo = TipoCampo::Leitura, .obrigatorio = true, .largura = 6},
         {.campo = "LADO_ORIGEM", .rotulo = "Cidade / UF", .colunas = 2, .pronto = origem}},
        {{.campo = "CID_DESTINO", .rotulo = "Destino", .tipo = TipoCampo::Leitura, .obrigatorio = true, .largura = 6},
         {.campo = "LADO_DESTINO", .rotulo = "Cidade / UF", .colunas = 2, .pronto = destino}},
        {{.campo = "ADVALOREM", .rotulo = "Advalorem", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .largura = 10}},
        {{.campo = "LISTA", .colunas = 3, .pronto = grade}},
    });
    // No field is taken to mean that the whole record may have changed, so both cities are
    // refreshed. A change to ADVALOREM alone is ignored, which spares the city queries while the
    // value is being entered.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || campo->name().compare(QLatin1String("CID_ORIGEM"), Qt::CaseInsensitive) == 0 ||
            campo->name().compare(QLatin1String("CID_DESTINO"), Qt::CaseInsensitive) == 0)
            mostraCidades();
    });
    // A change of state can alter what the current row shows without naming a field, as when an
    // edit is cancelled, so the names are read again.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraCidades(); });
}

// Builds one side as a single line: button, city name, state. The suffix completes the object
// names, so "Origem" gives SB_PesqCidadeOrigem, Edt_CidadeOrigem and Edt_UFOrigem. The widgets
// belong to the returned one, itself a child of Painel; the caller's pointers own nothing.
QWidget* TFCadGeneralidadeItemCidade::montaLado(const QString& sufixo, QLineEdit*& cidade, QLineEdit*& uf,
                                                QAbstractButton*& botao)
{
    auto* lado = new QWidget(Painel);
    auto* linha = new QHBoxLayout(lado);
    linha->setContentsMargins(0, 0, 0, 0);
    botao = CriaBotaoPesquisa(lado, QStringLiteral("SB_PesqCidade") + sufixo, QStringLiteral("Pesquisa Cidade"));
    cidade = criaLeituraCidade(lado, QStringLiteral("Edt_Cidade") + sufixo, 0);
    uf = criaLeituraCidade(lado, QStringLiteral("Edt_UF") + sufixo, 40);
    linha->addWidget(botao);
    // The stretch of 1 gives the spare width to the city name.
    linha->addWidget(cidade, 1);
    linha->addWidget(uf);
    return lado;
}

void TFCadGeneralidadeItemCidade::HabilitaCampos(bool habilitado)
{
    TFCadGeneralidadeItemBase::HabilitaCampos(habilitado);
    // The search buttons follow the state of the query, not the argument, so they are on exactly
    // when escolheCidade would accept a choice. The base runs first so that it cannot override
    // them.
    const bool edicao = EmEdicao(*Qry);
    SB_PesqCidadeOrigem->setEnabled(edicao);
    SB_PesqCidadeDestino->setEnabled(edicao);
}

void TFCadGeneralidadeItemCidade::IncluirClick()
{
    TFCadGeneralidadeItemBase::IncluirClick();
    // The new row has no cities yet; refreshing here blanks the names left from the row shown
    // before.
    mostraCidades();
}

void TFCadGeneralidadeItemCidade::SB_PesqCidadeOrigemClick()
{
    escolheCidade(QStringLiteral("CID_ORIGEM"));
}

void TFCadGeneralidadeItemCidade::SB_PesqCidadeDestinoClick()
{
    escolheCidade(QStringLiteral("CID_DESTINO"));
}

// The city lookup answers "0" when confirmed before any search: that is no city either.
void TFCadGeneralidadeItemCidade::escolheCidade(const QString& campo)
{
    // The click methods are public and can be called while the buttons are off, so the state is
    // checked here too.
    if (!EmEdicao(*Qry))
        return;
    QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    if (codigo.trimmed() == QLatin1String("0"))
        codigo.clear();
    // Writing to the row is enough: the names follow through the data source. A "0" arrives here
    // as an empty code.
    GravaRetorno(*Qry, campo, codigo);
}

// The name and state of each side's city, blank when the code names none.
void TFCadGeneralidadeItemCidade::mostraCidades()
{
    const auto mostra = [this](const QString& campo, QLineEdit* cidade, QLineEdit* uf) {
        // Cleared before anything else, so each early return below leaves the side blank instead
        // of showing the previous city.
        cidade->clear();
        uf->clear();
        const QString codigo = CampoAtual(*Qry, campo);
        if (codigo.isEmpty() || !Qry->connection())
            return;
        // A dataset of its own leaves the current row of Qry alone; it is local and goes away when
        // the lambda returns.
        korv::db::Dataset consulta(Qry->connection(),
                                   QStringLiteral("select descricao, sig_estado from dbo.cidade where codigo = :codigo"));
        // The code is read as text and bound as a number, so "355" becomes 355.
        consulta.setParamValues({codigo.toInt()});
        consulta.open();
        // A code with no match in dbo.cidade is no error here: the side stays blank.
        if (consulta.isEmpty())
            return;
        cidade->setText(consulta.fieldByName(QStringLiteral("descricao")).asString());
        uf->setText(consulta.fieldByName(QStringLiteral("sig_estado")).asString());
    };
    // Each side that has a code costs one query, so a refresh runs at most two.
    mostra(QStringLiteral("CID_ORIGEM"), Edt_CidadeOrigem, Edt_UFOrigem);
    mostra(QStringLiteral("CID_DESTINO"), Edt_CidadeDestino, Edt_UFDestino);
}

LayoutImportacao TFCadGeneralidadeItemCidade::Layout() const
{
    // Cities are imported by code. Name and state are left out because the table does not take
    // them from this screen either.
    return {QStringLiteral("GeneralidadeItem_Cidade"),
            QStringLiteral("dbo.generalidadeitem_cidade"),
            {QStringLiteral("SIG_GRUPOCLIENTE"), QStringLiteral("SEQ_GENERALIDADE"), QStringLiteral("VIGENCIA"),
             QStringLiteral("CID_ORIGEM"), QStringLiteral("CID_DESTINO"), QStringLiteral("ADVALOREM")}};
}
