/*
 * Builds one tab for the pick-up place and one for the delivery place, and ties their controls to
 * the note's rules. LigaLocaisND is the entry: montaLocal creates the controls of a place and
 * returns them in a ControlesLocalND, then ligaLocal connects them. Other fields are bound to the
 * note's data source, but city and state are plain edits: what is typed goes to
 * TLocaisColetaEntregaND, and its cidadesMudaram signal brings back the texts held by TLugaresND.
 * Building must come before connecting, because the handlers copy the control pointers.
 */
#include "dispatch/telas/UCadNotaDespachoLocais.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/ULocaisColetaEntregaND.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPartes.h"
#include "forms/UCamposTela.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

using korv::ui::DBEdit;

namespace {

// The controls of one place that have a rule of their own (the others are plain fields).
struct ControlesLocalND {
    LocalND local;
    DBEdit* cnpj;
    // Null while montaLocal fills the struct; set once TCamposTela has created the edit.
    DBEdit* nome;
    DBEdit* cep;
    // City and state have no field binding: mostraCidades shows them and CidadeDigitada takes what
    // is typed.
    QLineEdit* cidade;
    QLineEdit* uf;
    QToolButton* pesquisaCliente;
    QToolButton* pesquisaCidade;
    QToolButton* consultaCep;
    QToolButton* limpa;
};

// What each place names its controls.
struct NomesLocalND {
    // Start of the place's field names, and by itself the field bound to the place's name edit.
    const char* prefixo;
    const char* aba;
    const char* titulo;
    const char* legendaNome;
    const char* cnpj;
    const char* nome;
    const char* insest;
    const char* cep;
    const char* logradouro;
    const char* endereco;
    const char* numero;
    const char* complemento;
    const char* bairro;
    const char* fone;
    const char* cidade;
    const char* uf;
    const char* pesquisaCliente;
    const char* pesquisaCidade;
    const char* consultaCep;
    const char* limpa;
};

// The strings match the members of NomesLocalND by position, so a member added or moved there
// needs the same change in both tables.
constexpr NomesLocalND kColeta{"LOCAL_COLETA", "tsLocalColeta", "L.Col.", "Local de Coleta", "edtLocColCNPJ",
                               "edtLocCol", "DBEdit29", "edtCepCol", "edtLogrCol", "edtEndCol", "edtNrCol",
                               "edtComplCol", "edtBairroCol", "edtFoneCol", "EdtCidadeCol", "edtUFCol",
                               "sb_PesqClienteCol", "sb_PesqCidadeCol", "SpeedButton2", "SB_LimpaColeta"};
constexpr NomesLocalND kEntrega{"LOCAL_ENTREGA", "tsLocalEntrega", "L.Entr.", "Local de Entrega", "DBEdit34",
                                "dbEdt_LocEnt", "DBEdit35", "dbEdtCepLocEnt", "DBEdit23", "DBEdit21", "DBEdit24",
                                "DBEdit25", "DBEdit22", "DBEdit27", "EdtCidade", "EdtUF",
                                "SB_PesqClienteEnt", "sb_PesqCidadeEnt", "SpeedButton1", "SB_LimpaEntrega"};

QToolButton* botaoLocal(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(QLatin1String(nome));
    botao->setText(texto);
    botao->setToolTip(dica);
    // Like a speed button it takes no focus, so a click does not leave the edit being typed.
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

// The edit has no data source, so whoever creates it must connect its text to the rules and lock
// it by the note's state.
QLineEdit* editCidade(QWidget* pai, const char* nome, int tamanho)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setMaxLength(tamanho);
    MaiusculasAoDigitar(edit);
    return edit;
}

DBEdit* editLocal(QWidget* pai, korv::ui::DataSource* ds, const char* nome, const QString& campo)
{
    auto* edit = new DBEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->bind(ds, campo);
    edit->setUpperCase(true);
    return edit;
}

// Controls side by side in one cell of the kit's grid.
QWidget* fila(QWidget* pai, const QString& nome, std::initializer_list<QWidget*> controles)
{
    auto* celula = new QWidget(pai);
    celula->setObjectName(nome);
    auto* layout = new QHBoxLayout(celula);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding a control to the layout moves it from the tab to this cell, which becomes its parent.
    for (QWidget* controle : controles)
        layout->addWidget(controle);
    return celula;
}

// Creates the tab and the controls that have rules, then lets TCamposTela lay them out with the
// plain fields. Nothing is connected here.
ControlesLocalND montaLocal(TFCadNotaDespacho& tela, QTabWidget* abas, LocalND local, const NomesLocalND& n)
{
    auto* aba = new QWidget(abas);
    aba->setObjectName(QLatin1String(n.aba));
    korv::ui::DataSource* ds = tela.DS_NotaDespacho;
    const QString prefixo = QLatin1String(n.prefixo);
    // With kColeta, campo("CEP") gives "LOCAL_COLETA_CEP". The lambda holds prefixo by reference,
    // so it must not be kept after this function returns.
    const auto campo = [&prefixo](const char* membro) { return prefixo + QLatin1Char('_') + QLatin1String(membro); };
    // The values follow the member order of ControlesLocalND; the nullptr is the name edit, which
    // does not exist yet.
    ControlesLocalND c{local,
                       editLocal(aba, ds, n.cnpj, campo("COD_CNPJ_CPF")),
                       nullptr,
                       editLocal(aba, ds, n.cep, campo("CEP")),
                       editCidade(aba, n.cidade, 50),
                       editCidade(aba, n.uf, 2),
                       botaoLocal(aba, n.pesquisaCliente, QStringLiteral("..."), QStringLiteral("Pesquisa de Cliente")),
                       botaoLocal(aba, n.pesquisaCidade, QStringLiteral("..."), QStringLiteral("Pesquisa de Cidade")),
                       botaoLocal(aba, n.consultaCep, QStringLiteral("CEP"), QStringLiteral("Pesquisar Endereço")),
                       botaoLocal(aba, n.limpa, QStringLiteral("X"), QStringLiteral("Limpa Cidade Selecionada"))};
    // Room for three wide letters plus a margin, measured in the edit's own font, so two letters
    // fit.
    c.uf->setMaximumWidth(c.uf->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
    // Each inner list is one row. An entry with "pronto" brings a finished cell, while the others
    // give the name for an edit made by the kit. The state registration can be typed for the
    // pick-up but is read-only for the delivery.
    auto* campos = new TCamposTela(
        &tela, ds, aba,
        {{{.campo = campo("COD_CNPJ_CPF"), .rotulo = "CNPJ/CPF",
           .pronto = fila(aba, aba->objectName() + QStringLiteral("Cnpj"), {c.cnpj, c.pesquisaCliente})},
          {.campo = prefixo, .rotulo = QLatin1String(n.legendaNome), .nome = QLatin1String(n.nome), .colunas = 2},
          {.campo = campo("INSEST"), .rotulo = "Insc. Estadual",
           .tipo = local == LocalND::Entrega ? TipoCampo::Leitura : TipoCampo::Texto, .nome = QLatin1String(n.insest)}},
         {{.campo = campo("CEP"), .rotulo = "CEP", .pronto = fila(aba, aba->objectName() + QStringLiteral("Cep"), {c.cep, c.consultaCep})},
          {.campo = campo("ENDERECO_LOG"), .rotulo = "Logr.", .nome = QLatin1String(n.logradouro), .largura = 6},
          {.campo = campo("ENDERECO"), .rotulo = "Endereço", .nome = QLatin1String(n.endereco)},
          {.campo = campo("ENDERECO_NR"), .rotulo = "Número", .nome = QLatin1String(n.numero), .largura = 6}},
         {{.campo = campo("ENDERECO_COMPL"), .rotulo = "Complemento", .nome = QLatin1String(n.complemento)},
          {.campo = campo("BAIRRO"), .rotulo = "Bairro", .nome = QLatin1String(n.bairro)},
          {.campo = campo("COD_CIDADE"), .rotulo = "Cidade / UF",
           .pronto = fila(aba, aba->objectName() + QStringLiteral("Cidade"), {c.cidade, c.uf, c.pesquisaCidade, c.limpa})},
          {.campo = campo("FONE"), .rotulo = "Telefone", .nome = QLatin1String(n.fone)}},
        });
    // The edit is looked up by field name, not by object name. This has to happen before the
    // return, since ligaLocal copies the struct into its handlers and uses this pointer for the
    // delivery.
    c.nome = campos->edit(prefixo);
    abas->addTab(aba, QLatin1String(n.titulo));
    return c;
}

// The handlers copy c because the structs in LigaLocaisND end when it returns, and they fetch the
// rules object again on each call. With the screen as context, the direct Qt connections end when
// it is destroyed.
void ligaLocal(TFCadNotaDespacho& tela, const ControlesLocalND& c)
{
    TLocaisColetaEntregaND& locais = LocaisColetaEntregaND(tela.Documento());
    const LocalND local = c.local;
    AoSair(c.cnpj, &tela, [&tela, c] {
        // SaidaCnpj receives the place but no text, so the number typed must already be in the
        // field.
        c.cnpj->link().commit();
        LocaisColetaEntregaND(tela.Documento()).SaidaCnpj(c.local);
    });
    AoClicar(c.pesquisaCliente, &tela, [&tela, local] {
        if (!tela.Documento().EmEdicao())
            return;
        // The lookup's results are read from globals, so they are used right after it, before
        // another lookup can replace them.
        PesquisaClienteND();
        korv::ui::BusyCursor ampulheta;
        LocaisColetaEntregaND(tela.Documento())
            .ClienteEscolhido(local, RetornoPesquisa1.trimmed(), RetornoPesquisa2, RetornoPesquisa3);
    });
    AoClicar(c.pesquisaCidade, &tela, [&tela, c] {
        if (!tela.Documento().EmEdicao())
            return;
        korv::ui::BusyCursor ampulheta;
        {
            // With "SP" in the state edit, the lookup is restricted to SIG_ESTADO "SP". The inner
            // block ends the restriction before CidadeEscolhida runs.
            RestringePesquisa doEstado(QStringLiteral("SIG_ESTADO"), c.uf->text().trimmed());
            AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
        }
        // A code that is empty or not a number becomes 0 in toInt.
        LocaisColetaEntregaND(tela.Documento())
            .CidadeEscolhida(c.local, RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa2, RetornoPesquisa3);
    });
    AoClicar(c.consultaCep, &tela, [&tela, c] {
        // The button takes no focus, so the postal code edit may still hold text not yet written;
        // it is committed before the rule runs.
        c.cep->link().commit();
        LocaisColetaEntregaND(tela.Documento()).ConsultaCEP(c.local);
    });
    AoClicar(c.limpa, &tela, [&tela, local] { LocaisColetaEntregaND(tela.Documento()).Limpa(local); });
    // Typing in either edit sends both texts, so the rule sees city and state as a pair.
    // textEdited does not fire on setText, so mostraCidades cannot start this handler again.
    for (QLineEdit* texto : {c.cidade, c.uf})
        QObject::connect(texto, &QLineEdit::textEdited, &tela, [&tela, c] {
            LocaisColetaEntregaND(tela.Documento()).CidadeDigitada(c.local, c.cidade->text(), c.uf->text());
        });
    AoSair(c.cidade, &tela, [&tela, local] { LocaisColetaEntregaND(tela.Documento()).SaidaCidade(local); });
    if (local == LocalND::Entrega)
        QObject::connect(c.nome, &QLineEdit::textEdited, &tela,
                         [&tela] { LocaisColetaEntregaND(tela.Documento()).NomeEntregaDigitado(); });

    // Both places listen to the same signal, so each one checks that it is meant. A hidden screen
    // or disabled edit is left without focus.
    QObject::connect(&locais, &TLocaisColetaEntregaND::focoCidade, &tela, [&tela, c](LocalND daVez) {
        if (daVez == c.local && tela.isVisible() && c.cidade->isEnabled())
            c.cidade->setFocus();
    });
    // TLugaresND speaks of sides, not places: Origem stands for the pick-up and Destino for the
    // delivery. A request with another target than Local is ignored here.
    QObject::connect(&LugaresND(tela.Documento()), &TLugaresND::focoCidade, &tela,
                     [&tela, c](LadoND lado, AlvoCidadeND alvo) {
                         const LadoND doLocal = c.local == LocalND::Coleta ? LadoND::Origem : LadoND::Destino;
                         if (alvo == AlvoCidadeND::Local && lado == doLocal && tela.isVisible() && c.cidade->isEnabled())
                             c.cidade->setFocus();
                     });
}

// The signal behind this does not say which place changed, so both are compared with the texts in
// TLugaresND.
void mostraCidades(TFCadNotaDespacho& tela, const ControlesLocalND& coleta, const ControlesLocalND& entrega)
{
    const TLugaresND& lugares = LugaresND(tela.Documento());
    // Only a text that changed is shown again (the cursor of the edit being typed stays).
    const auto mostra = [](QLineEdit* edit, const QString& texto) {
        if (edit->text() != texto)
            edit->setText(texto);
    };
    mostra(coleta.cidade, lugares.CidadeColeta);
    mostra(coleta.uf, lugares.UFColeta);
    mostra(entrega.cidade, lugares.CidadeEntrega);
    mostra(entrega.uf, lugares.UFEntrega);
}

}  // namespace

// Finds the page control by its object name or creates it, so the pages can be set up in either
// order and still share one control. Changing the name in one of the two spots would create a
// second control.
QTabWidget* PaginasDadosAdicionaisND(TFCadNotaDespacho& tela)
{
    if (auto* abas = tela.TabLancamento->findChild<QTabWidget*>(QStringLiteral("pgCtrlDadosAdic")))
        return abas;
    auto* abas = new QTabWidget(tela.TabLancamento);
    abas->setObjectName(QStringLiteral("pgCtrlDadosAdic"));
    // rowCount is the first row after the existing ones, so the tabs go below them across the full
    // width.
    if (auto* lancamento = qobject_cast<QGridLayout*>(tela.TabLancamento->layout()))
        lancamento->addWidget(abas, lancamento->rowCount(), 0, 1, std::max(lancamento->columnCount(), 1));
    return abas;
}

// Call once per screen: a second call would add both tabs and their connections again.
void LigaLocaisND(TFCadNotaDespacho& tela)
{
    QTabWidget* abas = PaginasDadosAdicionaisND(tela);
    const ControlesLocalND coleta = montaLocal(tela, abas, LocalND::Coleta, kColeta);
    const ControlesLocalND entrega = montaLocal(tela, abas, LocalND::Entrega, kEntrega);
    ligaLocal(tela, coleta);
    ligaLocal(tela, entrega);

    TNotaDespacho& nota = tela.Documento();
    QObject::connect(&LocaisColetaEntregaND(nota), &TLocaisColetaEntregaND::cidadesMudaram, &tela,
                     [&tela, coleta, entrega] { mostraCidades(tela, coleta, entrega); });
    // The buttons and the city texts work while the note is entered or changed.
    const auto acompanhaEstado = [&tela, coleta, entrega] {
        const bool editando = tela.Documento().EmEdicao();
        for (const ControlesLocalND* c : {&coleta, &entrega}) {
            for (QWidget* botao : {c->pesquisaCliente, c->pesquisaCidade, c->consultaCep, c->limpa})
                botao->setEnabled(editando);
            // These two edits have no data source that could lock them, so the note's state is
            // applied by hand.
            c->cidade->setReadOnly(!editando);
            c->uf->setReadOnly(!editando);
        }
    };
    QObject::connect(nota.Qry_NotaDespacho, &korv::db::Dataset::stateChanged, &tela, acompanhaEstado);
    // stateChanged reports later changes only, so the state at opening is applied here.
    acompanhaEstado();
}
