/*
 * Turns a button of the result-analysis screens into one stored procedure call, driven by a table
 * of declared actions instead of code per button. A screen reads its edits with the checking
 * functions, which show a message and throw when the input is unusable, and then hands the values
 * to ExecutaAcaoRP with the handler's name. That name finds the row of the table, and the row
 * gives the procedure, its @TIPO and the parameter names that the values are paired with by
 * position. Deletes can go through ExcluiLinhaRP, which takes the values from the current row of a
 * list and ends in the same call. The calls share the connection held by FDMDataBase.
 */
#include "management/telas/UAcaoRP.h"

#include <QLineEdit>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/Uperiodo.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/MaskEdit.h"

namespace {

// Builds the parameter list of one table row, keeping the order of the literals, because
// ExecutaAcaoRP pairs names and values by position.
QStringList P(std::initializer_list<const char*> nomes)
{
    QStringList lista;
    for (const char* nome : nomes)
        lista << QString::fromLatin1(nome);
    return lista;
}

// Makes one table row. The braces fill AcaoDeclaradaRP by member order, so the arguments must
// follow the struct: four neighbouring members are all QString, and a swap of two of them would
// still compile.
AcaoDeclaradaRP A(const char* aba, const char* handler, const char* procedimento, const char* tipo,
                  std::initializer_list<const char*> parametros)
{
    return {QString::fromLatin1(aba), QString::fromLatin1(handler), QString::fromLatin1(procedimento),
            QString::fromLatin1(tipo), P(parametros)};
}

// Common way out for refused input: the message is shown first, then Abort unwinds the handler so
// that no procedure call follows. Because it does not return, callers can go straight on after the
// call as if the input were good, and the compiler accepts branches that give no value.
[[noreturn]] void Recusa(QWidget* tela, const QString& mensagem)
{
    MensagemSistema(tela, mensagem, MB_OK);
    throw korv::db::Abort();
}

}  // namespace

// The handler name is the key of this table and must be unique, since the lookup stops at the
// first match. That is why a second call tied to SpeedButton32Click is listed as
// "SpeedButton32Click.Copia", and why the handlers of the RPO tabs carry the prefix "RPO.":
// SpeedButton38Click, for one, also exists on TabSheet1.
const std::vector<AcaoDeclaradaRP>& AcoesDeclaradasRP()
{
    // Built once, at the first call, and kept until the program ends, so the references given out
    // by the lookup stay valid. The order of names inside a row is a contract with the handler:
    // SpeedButton1Click must pass service, value per km and validity in that order. Reordering a
    // row without changing its handler would send values to the wrong parameters, and the count
    // check would not notice.
    static const std::vector<AcaoDeclaradaRP> acoes{
        A("TabSheet1", "SpeedButton38Click", "STORED_IAE_CUSTO_COLETA_ENTREGA_VIGENCIA", "I", {"@DT_VIGENCIA"}),
        A("TabSheet1", "SpeedButton39Click", "STORED_IAE_CUSTO_COLETA_ENTREGA_VIGENCIA", "E", {"@ID_VIGENCIA"}),
        A("TabSheet1", "btnInsCliDocClick", "STORED_IAE_CUSTO_COLETA_ENTREGA", "I",
          {"@SIG_AEREA", "@DATA_INCLUSAO", "@ATE_5", "@DE_6_A_10", "@MAIOR_10", "@EXCEDENTE", "@FIORINO", "@VAN",
           "@TOCO", "@TRUCK", "@USUARIO", "@ID_VIGENCIA"}),
        A("TabSheet1", "SpeedButton2Click", "STORED_IAE_CUSTO_COLETA_ENTREGA", "E", {"@SIG_AEREA", "@DATA_INCLUSAO"}),
        A("TabSheet1", "btnSalvarSiglaClick", "STORED_IAE_CUSTO_COLETA_ENTREGA", "A",
          {"@ID_VIGENCIA", "@SIG_AEREA", "@ATE_5", "@DE_6_A_10", "@MAIOR_10", "@EXCEDENTE", "@FIORINO", "@VAN",
           "@TOCO", "@TRUCK"}),
        A("TabSheet2", "SpeedButton41Click", "STORED_IAE_CUSTO_KM_RODADO_VIGENCIA", "I", {"@DT_VIGENCIA"}),
        A("TabSheet2", "SpeedButton40Click", "STORED_IAE_CUSTO_KM_RODADO_VIGENCIA", "E", {"@ID_VIGENCIA"}),
        A("TabSheet2", "SpeedButton1Click", "STORED_IAE_CUSTO_KM_RODADO", "I", {"@ID_SERVICO", "@VALOR_KM", "@ID_VIGENCIA"}),
        A("TabSheet2", "btnExcCliDocClick", "STORED_IAE_CUSTO_KM_RODADO", "E", {"@ID_SERVICO", "@ID_VIGENCIA"}),
        A("TabSheet3", "SpeedButtonEscoltaPeriodoIAEClick", "STORED_ATUALIZA_CUSTO_IMPOSTO_GRUPO_CLIENTE", "",
          {"@DT_INI", "@DT_FIM", "@USUARIO"}),
        A("TabSheet3", "SpeedButtonExcluirClick", "STORED_EXCLUI_CUSTO_IMPOSTO_GRUPO_CLIENTE", "", {"@SEQ"}),
        A("TabSheet3", "btnsalvarClick", "STORED_IAE_CUSTO_IMPOSTO_GRUPO_CLIENTE", "A",
          {"@SEQ_PERIODO", "@SIGLA_GRUPO_CLIENTE", "@IMPOSTO"}),
        A("TabSheet5", "SpeedButton4Click", "STORED_IAE_CUSTO_MATRIZ_PREJUIZO", "I",
          {"@AWB_MATRIZ", "@AWB2_MATRIZ", "@PREJUIZO"}),
        A("TabSheet5", "SpeedButton7Click", "STORED_IAE_CUSTO_MATRIZ_PREJUIZO", "E", {"@AWB_MATRIZ", "@AWB2_MATRIZ"}),
        A("TabSheet6", "SpeedButton8Click", "STORED_IAE_CUSTO_ANALISE_CONFRETE_AWB", "I", {"@MATRIZ", "@ANALISE_CONFRETE"}),
        A("TabSheet6", "SpeedButton9Click", "STORED_IAE_CUSTO_ANALISE_CONFRETE_AWB", "E", {"@MATRIZ"}),
        A("TabSheet7", "SpeedButton10Click", "STORED_IAE_CUSTO_AWB_ANALISE_RESULTADO", "I",
          {"@MATRIZ", "@ANALISE_RESULTADO_AWB", "@MOTIVO_NAO_ANALISE_RESULTADO"}),
        A("TabSheet7", "SpeedButton11Click", "STORED_IAE_CUSTO_AWB_ANALISE_RESULTADO", "E", {"@MATRIZ"}),
        A("TabSheet8", "SpeedButton12Click", "STORED_IAE_CUSTO_CRITICA_AWB", "I", {"@MATRIZ", "@CRITICA_AWB"}),
        A("TabSheet8", "SpeedButton13Click", "STORED_IAE_CUSTO_CRITICA_AWB", "E", {"@MATRIZ"}),
        A("TabSheet9", "SpeedButton14Click", "STORED_IAE_CUSTO_EXCECAO_SIGLA_COMPETENCIA_TRECHO_DIFERENTE", "I",
          {"@SIGLA_ORIGEM", "@SIGLA_DESTINO", "@APLICA_TRECHO_INVERSO", "@ZERO_CONFRETES"}),
        A("TabSheet9", "SpeedButton15Click", "STORED_IAE_CUSTO_EXCECAO_SIGLA_COMPETENCIA_TRECHO_DIFERENTE", "E",
          {"@SIGLA_ORIGEM", "@SIGLA_DESTINO"}),
        A("TabSheet10", "SpeedButton16Click", "STORED_IAE_CUSTO_EXCECAO_TRECHO", "I",
          {"@SIGLA_ORIGEM", "@SIGLA_DESTINO", "@APLICA_TRECHO_INVERSO", "@ZERO_CONFRETES"}),
        A("TabSheet10", "SpeedButton17Click", "STORED_IAE_CUSTO_EXCECAO_TRECHO", "E", {"@SIGLA_ORIGEM", "@SIGLA_DESTINO"}),
        A("TabSheet11", "SpeedButton18Click", "STORED_IAE_CUSTO_MODAL_AUTOMATICO", "I", {"@MATRIZ", "@ID_MODAL", "@CONFRETES"}),
        A("TabSheet11", "SpeedButton19Click", "STORED_IAE_CUSTO_MODAL_AUTOMATICO", "E", {"@MATRIZ"}),
        A("TabSheet11", "SpeedButton34Click", "STORED_IAE_CUSTO_MODAL_AUTOMATICO_CONFRETES", "I", {"@ID_MODAL", "@CONFRETES"}),
        A("TabSheet11", "SpeedButton35Click", "STORED_IAE_CUSTO_MODAL_AUTOMATICO_CONFRETES", "E", {"@ID_MODAL"}),
        A("TabSheet12", "SpeedButton20Click", "STORED_IAE_CUSTO_MODAL_AUTOMATICO_HUB_TRANSFERENCIA", "I",
          {"@MATRIZ", "@SIGLA_ORIGEM", "@SIGLA_DESTINO", "@CONFRETES", "@ID_MODAL", "@APLICA_TRECHO_INVERSO"}),
        A("TabSheet12", "SpeedButton21Click", "STORED_IAE_CUSTO_MODAL_AUTOMATICO_HUB_TRANSFERENCIA", "E",
          {"@MATRIZ", "@SIGLA_ORIGEM", "@SIGLA_DESTINO"}),
        A("TabSheet13", "SpeedButton32Click", "STORED_IAE_CUSTO_CLASSIFICACAO_COLETA_CONSOLIDADA_PERIODO", "I",
          {"@PERIODO_INICIO", "@PERIODO_FIM"}),
        A("TabSheet13", "SpeedButton32Click.Copia", "STORED_COPIA_CUSTO_CLASSIFICACAO_COLETA_CONSOLIDADA", "",
          {"@SEQ_PERIODO"}),
        A("TabSheet13", "SpeedButton33Click", "STORED_IAE_CUSTO_CLASSIFICACAO_COLETA_CONSOLIDADA_PERIODO", "E", {"@SEQ"}),
        A("TabSheet13", "SpeedButton22Click", "STORED_IAE_CUSTO_CLASSIFICACAO_COLETA_CONSOLIDADA", "I",
          {"@SIGLA_GRUPO_CLIENTE", "@SEQ_PERIODO", "@SIGLA_FILIAL_COLETA", "@COD_CIDADE_ORIGEM", "@APLICAR_TRECHO_INVERSO",
           "@APLICAR_METADE_CUSTO_ESTRUTURA", "@APLICAR_CUSTO_TRANSFERENCIA", "@UF", "@ID_SERVICO"}),
        A("TabSheet13", "SpeedButton23Click", "STORED_IAE_CUSTO_CLASSIFICACAO_COLETA_CONSOLIDADA", "E",
          {"@SIGLA_GRUPO_CLIENTE", "@SIGLA_FILIAL_COLETA", "@SEQ_PERIODO", "@SEQ", "@COD_CIDADE_ORIGEM"}),
        A("TabSheet14", "SpeedButtonEscoltaPeriodoIAE", "STORED_IAE_CUSTO_ESCOLTA_MES_PERIODO", "I",
          {"@PERIODO_INICIO", "@PERIODO_FIM"}),
        A("TabSheet14", "SpeedButton28Click", "STORED_IAE_CUSTO_ESCOLTA_MES_PERIODO", "E", {"@SEQ"}),
        A("TabSheet14", "SpeedButton24Click", "STORED_IAE_CUSTO_ESCOLTA_MES", "I",
          {"@SIGLA_GRUPO_CLIENTE", "@VALOR_DESPESA", "@VALOR_RECEITA", "@CONSOLIDAR_COM_GRUPO", "@SEQ_PERIODO",
           "@ID_CIDADE_ORIGEM", "@SIGLA_FILIAL_COLETA", "@UF", "@ID_SERVICO"}),
        A("TabSheet14", "SpeedButton25Click", "STORED_IAE_CUSTO_ESCOLTA_MES", "E",
          {"@SEQ", "@SIGLA_GRUPO_CLIENTE", "@SEQ_PERIODO"}),
        A("TabSheet16", "SpeedButton31Click", "STORED_IAE_CUSTO_PA_PERIODO", "I", {"@PERIODO_INICIO", "@PERIODO_FIM"}),
        A("TabSheet16", "SpeedButton30Click", "STORED_IAE_CUSTO_PA_PERIODO", "E", {"@SEQ"}),
        A("TabSheet16", "SpeedButton3Click", "STORED_IAE_CUSTO_PA", "I",
          {"@SEQ_PERIODO", "@SIGLA_GRUPO_CLIENTE", "@SIGLA_FILIAL_COLETA", "@COD_CIDADE_ORIGEM", "@RECEITA_VALOR",
           "@CUSTO_VALOR", "@RECEITA_VALOR_FDS", "@CUSTO_VALOR_FDS", "@UF", "@ID_SERVICO"}),
        A("TabSheet16", "SpeedButton29Click", "STORED_IAE_CUSTO_PA", "E", {"@SEQ", "@SIGLA_GRUPO_CLIENTE", "@SEQ_PERIODO"}),
        A("TabSheet16", "SpeedButton47Click", "STORED_IAE_CUSTO_PA_FDS", "I",
          {"@SEQ_PERIODO", "@RECEITA_VALOR_FDS", "@CUSTO_VALOR_FDS"}),
        A("TabSheet16", "SpeedButton46Click", "STORED_IAE_CUSTO_PA_FDS", "E", {"@ID_SEQ"}),
        A("TabSheet15", "SpeedButton26Click", "STORED_IAE_CUSTO_CARGA_VALOR", "A", {"@CARGA_VALOR"}),
        A("TabSheet19", "SpeedButton44Click", "STORED_IAE_CUSTO_ZERAR_TAXAS", "I",
          {"@ID_SERVICO", "@ZERAR_TX_COLETA", "@ZERAR_TX_ENTREGA"}),
        A("TabSheet19", "SpeedButton45Click", "STORED_IAE_CUSTO_ZERAR_TAXAS", "E", {"@SEQ"}),
        A("TabSheet18", "SpeedButton36Click", "STORED_IAE_GRUPOCLIENTE_USUARIO_RP", "I",
          {"@COD_GRUPOEMPRESA", "@USUARIO", "@SIGLA_GRUPOCLIENTE"}),
        A("TabSheet18", "SpeedButton37Click", "STORED_IAE_GRUPOCLIENTE_USUARIO_RP", "E",
          {"@COD_GRUPOEMPRESA", "@USUARIO", "@SIGLA_GRUPOCLIENTE"}),
        A("TabSheet18", "btnCopiaClick", "STORED_COPIA_GRUPOCLIENTE_USUARIO_RP", "",
          {"@COD_GRUPOEMPRESA_ANTIGO", "@USUARIO_ANTIGO", "@COD_GRUPOEMPRESA_NOVO", "@USUARIO_NOVO"}),
        A("TabSheet21", "SpeedButton50Click", "STORED_IAE_RP_USUARIO_EXTRACAO", "I",
          {"@COD_GRUPOEMPRESA", "@USUARIO", "@PREJUIZO", "@RES_LIQ_AWB2_PORCENT_SINAL", "@RES_LIQ_AWB2_PORCENT_VALOR",
           "@RES_LIQ_AWB2_SINAL", "@RES_LIQ_AWB2_VALOR"}),
        A("TabSheet21", "SpeedButton51Click", "STORED_IAE_RP_USUARIO_EXTRACAO", "E", {"@ID_SEQ"}),
        // "Níveis de Acesso ao RPO" (its handlers named after the screen).
        A("TabSheet20", "RPO.SpeedButton38Click", "STORED_IAE_GRUPOCLIENTE_USUARIO_RPO", "I",
          {"@COD_GRUPOEMPRESA", "@USUARIO", "@SIGLA_GRUPOCLIENTE"}),
        A("TabSheet20", "RPO.SpeedButton40Click", "STORED_IAE_GRUPOCLIENTE_USUARIO_RPO", "E",
          {"@COD_GRUPOEMPRESA", "@USUARIO", "@SIGLA_GRUPOCLIENTE"}),
        A("TabSheet20", "RPO.btnCopiaClick", "STORED_COPIA_GRUPOCLIENTE_USUARIO_RPO", "",
          {"@COD_GRUPOEMPRESA_ANTIGO", "@USUARIO_ANTIGO", "@COD_GRUPOEMPRESA_NOVO", "@USUARIO_NOVO"}),
        A("tsTrecho", "RPO.SpeedButton1Click", "STORED_IAE_USUARIO_RPO_TRECHO", "I",
          {"@COD_GRUPOEMPRESA", "@USUARIO", "@TRECHO_ORIGEM", "@TRECHO_DESTINO"}),
        A("tsTrecho", "RPO.SpeedButton2Click", "STORED_IAE_USUARIO_RPO_TRECHO", "E", {"@ID_SEQ"}),
        A("tsTrecho", "RPO.BitBtn5Click", "STORED_COPIA_USUARIO_RPO_TRECHO", "",
          {"@COD_GRUPOEMPRESA_ANTIGO", "@USUARIO_ANTIGO", "@COD_GRUPOEMPRESA_NOVO", "@USUARIO_NOVO"}),
        A("TabSheet4", "SpeedButton42Click", "STORED_IAE_CUSTO_IMPOSTO_ESTRUTURA_VIGENCIA", "I", {"@DT_VIGENCIA"}),
        A("TabSheet4", "SpeedButton43Click", "STORED_IAE_CUSTO_IMPOSTO_ESTRUTURA_VIGENCIA", "E", {"@ID_VIGENCIA"}),
        A("TabSheet4", "SpeedButton5Click", "STORED_IAE_CUSTO_IMPOSTO_ESTRUTURA", "I",
          {"@FATURAMENTO_ATE", "@ESTRUTURA", "@IMPOSTOS", "@TOTAL", "@ID_VIGENCIA"}),
        A("TabSheet4", "SpeedButton6Click", "STORED_IAE_CUSTO_IMPOSTO_ESTRUTURA", "E", {"@FATURAMENTO_ATE", "@ID_VIGENCIA"}),
    };
    return acoes;
}

// Walks the table from the top and compares names exactly, including upper and lower case. An
// unknown name is a programming mistake and not a user's, so it raises a Usage error instead of
// returning something empty. The reference points into the static table and needs no copy.
const AcaoDeclaradaRP& AcaoDeclaradaPorHandlerRP(const QString& handler)
{
    for (const AcaoDeclaradaRP& acao : AcoesDeclaradasRP())
        if (acao.handler == handler)
            return acao;
    throw korv::db::DbError(korv::db::DbError::Kind::Usage, QStringLiteral("Ação não declarada: %1.").arg(handler));
}

// Looks up the row, checks the number of values, fills the parameters and executes. Errors from
// the lookup, the count check or the database pass through to the caller. The values arrive ready
// to send: nothing is validated or converted here, so the screen must have used the checking
// functions before.
korv::db::Variant ExecutaAcaoRP(const QString& handler, const std::vector<korv::db::Variant>& valores,
                                const QString& retorno)
{
    const AcaoDeclaradaRP& acao = AcaoDeclaradaPorHandlerRP(handler);
    // Guards the positional pairing below, where a short list would be read past its end. With
    // three declared names, as in SpeedButton1Click, two or four values are refused before the
    // procedure object is created. It compares counts, not meaning, so two swapped values still
    // pass.
    if (valores.size() != std::size_t(acao.parametros.size()))
        throw korv::db::DbError(korv::db::DbError::Kind::Usage, QStringLiteral("Parâmetros de %1 não conferem.").arg(handler));
    korv::db::StoredProc stored(FDMDataBase->ADODatabase, acao.procedimento);
    // Clears each parameter first, so that one missing from the table row goes out empty instead
    // of with whatever the object held after construction. This has to come before the assignments
    // below, or it would wipe them.
    for (korv::db::Param& parametro : stored.parameters())
        parametro.value = korv::db::Variant();
    // Rows with an empty tipo, such as btnCopiaClick, skip this step because their procedures are
    // declared without @TIPO. For the others it selects the operation, so one procedure can serve
    // two rows, as with "I" and "E" for STORED_IAE_CUSTO_PA.
    if (!acao.tipo.isEmpty())
        stored.paramByName(QStringLiteral("@TIPO")).value = acao.tipo;
    // Value i goes to name i of the row. For SpeedButton8Click, valores[0] fills @MATRIZ and
    // valores[1] fills @ANALISE_CONFRETE.
    for (qsizetype i = 0; i < acao.parametros.size(); ++i)
        stored.paramByName(acao.parametros[i]).value = valores[std::size_t(i)];
    stored.execute();
    // The output can be read only after execute. The name in retorno goes through the same lookup
    // as the declared ones, so it is written in the same form, with the leading "@". Without a
    // name the caller gets an empty Variant.
    return retorno.isEmpty() ? korv::db::Variant() : stored.paramByName(retorno).value;
}

// Spares the screen from collecting the key of a deleted row by hand: the declared parameter names
// tell which columns to read. The query behind the list must therefore bring a column for each of
// them, even one the user has no need to see.
void ExcluiLinhaRP(const QString& handler, const korv::db::Dataset& lista)
{
    // With no open list or no row there is nothing to delete, and the call ends silently, without
    // a message. The state is tested before emptiness, so a closed list is not asked for its rows.
    if (!lista.isActive() || lista.isEmpty())
        return;
    std::vector<korv::db::Variant> valores;
    // Dropping the first character turns a parameter into a column name: "@ID_VIGENCIA" reads the
    // column ID_VIGENCIA. Values are collected in the declared order, so the count and the pairing
    // in ExecutaAcaoRP fit by construction.
    for (const QString& parametro : AcaoDeclaradaPorHandlerRP(handler).parametros)
        valores.push_back(lista.fieldByName(parametro.mid(1)).value());
    ExecutaAcaoRP(handler, valores);
}

// Checks the edits in the order given and stops at the first blank one, so the user sees one
// message however many are missing.
void ExigePreenchidosRP(QWidget* tela, std::initializer_list<const QLineEdit*> edits)
{
    for (const QLineEdit* edit : edits) {
        // A masked edit may keep the fixed characters of its mask in the text with nothing typed,
        // so it is asked through isBlank. Other edits count as blank when they hold nothing but
        // spaces.
        const auto* mascara = qobject_cast<const korv::ui::MaskEdit*>(edit);
        if (mascara ? mascara->isBlank() : edit->text().trimmed().isEmpty())
            Recusa(tela, kCamposVermelhosRP);
    }
}

QDate DataDigitadaRP(QWidget* tela, const korv::ui::MaskEdit* edit, const QString& rotulo)
{
    // Runs before the conversion so that a blank date gets the required-fields message and not the
    // one about an invalid date.
    ExigePreenchidosRP(tela, {edit});
    const QDate data = TFperiodo::ConverteData(edit->value());
    // A complete text can still name no real day, such as 31/02; the label tells the user which
    // edit is meant.
    if (!data.isValid())
        Recusa(tela, QStringLiteral("Data inválida em \"%1\".").arg(rotulo));
    return data;
}

// Separates three cases: blank, readable and unreadable. Spaces around the number are ignored, and
// a text of spaces alone counts as blank. The sign and range are not checked here, so a screen
// with limits must test the result itself.
korv::db::Currency ValorDigitadoRP(QWidget* tela, const QLineEdit* edit, const QString& rotulo, bool vazioZero)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty()) {
        // The default Currency stands for zero, meant for optional amounts where leaving the edit
        // empty is a valid answer.
        if (vazioZero)
            return {};
        Recusa(tela, kCamposVermelhosRP);
    }
    const auto valor = korv::db::Currency::fromText(texto);
    // An unreadable text gives no value to dereference. Recusa throws here, so the return below is
    // reached only with a number.
    if (!valor)
        Recusa(tela, QStringLiteral("Valor inválido em \"%1\".").arg(rotulo));
    return *valor;
}

// Unlike ValorDigitadoRP, an empty edit gets the invalid-value message with its label, because
// toInt also reports failure for an empty text. "12,5" and numbers beyond the range of int, such
// as 3000000000, fail too; a negative whole number passes.
int InteiroDigitadoRP(QWidget* tela, const QLineEdit* edit, const QString& rotulo)
{
    bool ok = false;
    const int valor = edit->text().trimmed().toInt(&ok);
    if (!ok)
        Recusa(tela, QStringLiteral("Valor inválido em \"%1\".").arg(rotulo));
    return valor;
}

korv::db::Variant FracaoDePercentualRP(korv::db::Currency percentual)
{
    // Rounded half away from zero to the four decimals of the fraction.
    const qint64 bruto = percentual.raw();
    // Currency counts in ten-thousandths, so dividing the raw value by 100 turns a percentage into
    // a fraction on the same scale. 12,5 has raw 125000; adding 50 and dividing gives 1250, which
    // is 0.1250. Integer division cuts toward zero, so the 50 must take the sign of the value:
    // 0,125 has raw 1250 and gives 13, and -0,125 gives -13, where adding 50 to both would give
    // -12.
    const qint64 fracao = (bruto >= 0 ? bruto + 50 : bruto - 50) / 100;
    // Kept as a Currency inside the variant, so the fraction does not pass through a
    // floating-point number.
    return QVariant::fromValue(korv::db::Currency::fromRaw(fracao));
}
