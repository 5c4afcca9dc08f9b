// The dispatch-note screen installs every hook of its document: a hook the screen leaves empty
// is a step the clerk never gets, however well the model's own tests pass.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "dispatch/UColetaND.h"
#include "dispatch/UPagadorND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

// Checks the wiring between screen and document, not what the hooks do: no hook is called. The
// screen is built as the program builds it, and the document is then asked whether each slot is
// filled.
class GanchosNDTelaTest : public cadtest::SessaoTest {
protected:
    void TearDown() override
    {
        // A test that stops before creating the screen leaves the pointer null, hence the check.
        // The events of the close are processed before the base class ends the session.
        if (tela)
            tela->close();
        korv::ui::user::processEvents();
        SessaoTest::TearDown();
    }
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(GanchosNDTelaTest, ATelaInstalaTodosOsGanchosDoDocumento)
{
    // Forms are registered before the screen is created, in the same order as in the other screen
    // tests.
    RegistraFormsDespacho();
    tela = new TFCadNotaDespacho;
    // The document belongs to the screen, so these references hold as long as the screen does.
    // Nothing is included or loaded first: the hooks must be in place as soon as the constructor
    // returns.
    TNotaDespacho& nd = tela->Documento();
    const TelaServicoND& servico = nd.TelaServico;
    const GravacaoND& gravacao = nd.Gravacao;
    const TelaPartesND& partes = nd.Partes.Tela;
    const TelaAbasND& abas = nd.TelaAbas;
    // The pick-up hooks are reached through ColetaND for this document and not through a member of
    // the document itself, so they are easy to forget when the screen is wired.
    const TelaColetaND& coleta = ColetaND(nd).Tela;
    // The payer dialog's actions are obtained without naming a document. They are read after the
    // screen exists, since it is the screen that has to fill them.
    const AcoesDialogoPagadorND& dialogoPagador = AcoesPagadorND();
    // Each entry pairs a name for the failure message with the answer to "is it filled". The
    // bool() conversion is written out because std::function converts only explicitly, and inside
    // braces that would not compile otherwise; JanelaMensagemND is compared with nullptr instead.
    // The answers are taken once, when the vector is built. The table is kept by hand, so a new
    // hook is not checked until it gets a line here.
    const std::vector<std::pair<const char*, bool>> ganchos = {
        {"ExecutaCalculo", bool(nd.ExecutaCalculo)},
        {"ExecutaGravacao", bool(nd.ExecutaGravacao)},
        {"SaidasCidadesND", bool(nd.SaidasCidadesND)},
        {"VerificaModeloGeneralidadeND", bool(nd.VerificaModeloGeneralidadeND)},
        {"TelaServico.reabilitaCalcular", bool(servico.reabilitaCalcular)},
        {"TelaServico.pesquisaPassagem", bool(servico.pesquisaPassagem)},
        {"TelaServico.abreClassificacaoVeiculo", bool(servico.abreClassificacaoVeiculo)},
        {"TelaServico.escolheServico", bool(servico.escolheServico)},
        {"TelaServico.mostraServico", bool(servico.mostraServico)},
        {"TelaServico.desabilitaCalcular", bool(servico.desabilitaCalcular)},
        {"TelaServico.mostraBloqueiosServico", bool(servico.mostraBloqueiosServico)},
        {"TelaCubagem.reabilitaCalcular", bool(nd.TelaCubagem.reabilitaCalcular)},
        {"TelaCubagem.focaFatorCubagem", bool(nd.TelaCubagem.focaFatorCubagem)},
        {"Gravacao.pergunta", bool(gravacao.pergunta)},
        {"Gravacao.motivo", bool(gravacao.motivo)},
        {"Gravacao.motivoComplemento", bool(gravacao.motivoComplemento)},
        {"Gravacao.autoriza", bool(gravacao.autoriza)},
        {"Gravacao.selecionaAba", bool(gravacao.selecionaAba)},
        {"Gravacao.especificacaoCliente", bool(gravacao.especificacaoCliente)},
        {"Gravacao.conteudoEmbalagemValidos", bool(gravacao.conteudoEmbalagemValidos)},
        {"Gravacao.painelProjetoVisivel", bool(gravacao.painelProjetoVisivel)},
        {"Gravacao.respostaProjetoId", bool(gravacao.respostaProjetoId)},
        {"Gravacao.avisoColeta", bool(gravacao.avisoColeta)},
        {"Gravacao.criaDadosColeta", bool(gravacao.criaDadosColeta)},
        {"Gravacao.avisoKmRodado", bool(gravacao.avisoKmRodado)},
        {"Gravacao.alteraECalcula", bool(gravacao.alteraECalcula)},
        {"Gravacao.ndHomologada", bool(gravacao.ndHomologada)},
        {"Gravacao.mensagensAlteracao", bool(gravacao.mensagensAlteracao)},
        {"Partes.JanelaMensagemND", partes.JanelaMensagemND != nullptr},
        {"Partes.travaNome", bool(partes.travaNome)},
        {"Partes.listaFones", bool(partes.listaFones)},
        {"Partes.limpaSiglas", bool(partes.limpaSiglas)},
        {"Partes.focaParte", bool(partes.focaParte)},
        {"Partes.escolhePab", bool(partes.escolhePab)},
        {"Partes.cadastraPab", bool(partes.cadastraPab)},
        {"Partes.ExibeTipoMaterialND", bool(partes.ExibeTipoMaterialND)},
        {"Partes.exibeProjetoId", bool(partes.exibeProjetoId)},
        {"Partes.projetoIdVisivel", bool(partes.projetoIdVisivel)},
        {"Partes.habilitaRedespacho", bool(partes.habilitaRedespacho)},
        {"Partes.clicaPagador", bool(partes.clicaPagador)},
        {"Partes.habilitaColeta", bool(partes.habilitaColeta)},
        {"TelaAbas.textoDataEmissao", bool(abas.textoDataEmissao)},
        {"TelaAbas.mostraInadimplente", bool(abas.mostraInadimplente)},
        {"TelaAbas.voltaPrimeiraAba", bool(abas.voltaPrimeiraAba)},
        {"TelaAbas.trocaAba", bool(abas.trocaAba)},
        {"TelaAbas.defineTarifaPagador", bool(abas.defineTarifaPagador)},
        {"Coleta.focaColeta", bool(coleta.focaColeta)},
        {"Coleta.focaEmissao", bool(coleta.focaEmissao)},
        {"Coleta.mostraCotacao", bool(coleta.mostraCotacao)},
        {"Linhas.AbreJustificativaNF", bool(nd.Linhas.AbreJustificativaNF)},
        {"DialogoPagador.pesquisaCliente", bool(dialogoPagador.pesquisaCliente)},
        {"DialogoPagador.cadastraCliente", bool(dialogoPagador.cadastraCliente)},
        {"DialogoPagador.saidaCliente", bool(dialogoPagador.saidaCliente)},
        {"DialogoPagador.saidaColeta", bool(dialogoPagador.saidaColeta)},
        {"DialogoPagador.copiaNDOrigem", bool(dialogoPagador.copiaNDOrigem)},
    };
    // EXPECT and not ASSERT, so one run names all the hooks that are missing instead of stopping
    // at the first.
    for (const auto& [nome, instalado] : ganchos)
        EXPECT_TRUE(instalado) << nome;
    // Left empty by the program, each for the reason its declaration gives: the save's
    // diagnostics probe.
    EXPECT_FALSE(gravacao.aposCabecalho);
}

}  // namespace
