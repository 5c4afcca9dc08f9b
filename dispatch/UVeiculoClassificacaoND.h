#pragma once

// What a surcharge set asks of a dispatch note beside its charges: an air ticket, the emergency
// charge of an express ND, and the vehicle classes used. The classes of an ND are rows of
// NOTA_DESPACHO_VEICULO_CLASSIFICACAO, written at once for a saved ND and kept in the class
// dataset's cache (number 0) until the save for a new one.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "dispatch/UFuncoesND.h"
#include "dispatch/UServicoND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// The validity look-up of the checks below (dbo.vigencia_generalidade_nd): its arguments, its
// question and its values for surcharge set `sigla`/`sequencia` on `emissao`, company group
// `grupoEmpresa` and the ND's tariff `tipo`/`grupoTarifa`/`modeloTarifa` (empty model: 0).
QString ArgumentosVigenciaGeneralidadeND();
QString SqlVigenciaGeneralidadeND();
QVariantList ValoresVigenciaGeneralidadeND(const QString& sigla, const korv::db::Variant& sequencia,
                                           const korv::db::Variant& emissao, const korv::db::Variant& grupoEmpresa,
                                           const QString& tipo, const QString& grupoTarifa,
                                           const QString& modeloTarifa);
// Runs the surcharge-set checks on the ND: the air ticket (the lookup through the screen's hook;
// without a hook the ND keeps its ticket), the express emergency charge and the vehicle classes
// (the dialog through the hook; an ND being inserted, or one without a hook, is marked pending
// instead, and its save asks for them).
void VerificaModeloGeneralidadeND(ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                                  const TelaServicoND& tela = {});
// The checks on a scratch ND for a quotation: the caller reads ext_cod_pass and EMERGENCIA_CALC.
std::unique_ptr<korv::db::Dataset> VerificaGeneralidadeAvulsa(ContextoFreteND& contexto, korv::db::Connection& conexao,
                                                              const QString& tipoTarifa, const QString& grupo,
                                                              const QString& preEmissao, const QDateTime& emissao,
                                                              const QVariant& passagem, int modelo,
                                                              const TelaServicoND& tela = {});
// TipoTarifaGeneralidadeND from the kind of the ND's surcharge set (empty when it has none).
void BuscaTipoTarifaGeneralidade(ContextoFreteND& contexto, korv::db::Connection& conexao,
                                 const korv::db::Dataset& nd);
// Airline and ticket number of air ticket `idPassagem`; an unknown ticket clears the ND's.
struct PassagemAereaND {
    QString cia;
    QString bilhete;
};
PassagemAereaND BuscaPassagemAerea(korv::db::Connection& conexao, const QVariant& idPassagem, korv::db::Dataset& nd);

// The vehicle classes of one ND as the dialog works on them, without widgets.
class TClassificacaoVeiculoND {
public:
    // Keeps the ND and reopens `classes` for its company group and number (0: not saved yet).
    void Prepara(korv::db::Connection& conexao, int grupo, int numero, korv::db::Dataset& nd,
                 korv::db::Dataset& classes);
    // The classes the ND's surcharge set allows (all when it prices none).
    const QStringList& Opcoes() const { return m_opcoes; }
    // Adds a class; quantity and trip number that are not whole numbers count 1. Nothing happens
    // without a class. A saved ND is written at once; a new one keeps the row in the cache.
    void Adiciona(const QString& classe, const QString& quantidade, const QString& viagem);
    // Removes the current class row.
    void Remove();
    bool Salva() const { return m_numero != 0; }

private:
    void reabre();

    korv::db::Connection* m_conexao = nullptr;
    korv::db::Dataset* m_nd = nullptr;
    korv::db::Dataset* m_classes = nullptr;
    int m_grupo = 0;
    int m_numero = 0;
    QStringList m_opcoes;
};

// The ND's vehicle classes as a JSON array of {sig, qtde, nr_viagem} (the surcharge
// calculation's parameter), for a pricing function that takes them as a parameter: each calculation hands over the classes of
// its own ND, so nothing of an earlier ND remains in the session.
QString ClassificacaoVeiculoJsonND(korv::db::Dataset& classes);
