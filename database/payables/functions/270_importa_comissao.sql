-- The imports that feed an agent's commission movement: from the dispatch notes of a period and
-- from the agent's own workbook.

-- Creates the agent's entries of the period from the notes of its competence, by the
-- statement's generation rule (comissao_agentes.stored_movimento_comissao_extrato, "G"): every
-- note without an entry of the agent for that side gets one, calculated and verified, and the
-- agent's constant entries valid in the period are written once. Answers how many commission
-- entries were created.
create function dbo.stored_iae_movimentocomissao_importands(sig_agente varchar(3), periodo_inicial date, periodo_final date,
                                                            status_por varchar(10))
returns integer
language plpgsql as $$
declare
  agente constant varchar(3) := upper(btrim(sig_agente));
  antes integer;
begin
  select count(*) into antes from comissao_agentes.movimentocomissao m where m.sig_agente = agente;
  perform count(*)
     from comissao_agentes.stored_movimento_comissao_extrato(to_char(periodo_inicial, 'DD/MM/YYYY'),
                                                             to_char(periodo_final, 'DD/MM/YYYY'), null, agente, 'G', false);
  return (select count(*) from comissao_agentes.movimentocomissao m where m.sig_agente = agente) - antes;
end;
$$;

-- Stores one row of the agent's workbook as a pending entry to verify (the agent's claim); the
-- note's company group must exist. The reference comes from the agent's competence: "A" when
-- its tariff lists both the note's pick-up and delivery cities, "C" the pick-up alone, otherwise
-- "E". Answers the entry's sequence.
create function dbo.stored_iae_movimentocomissao_importa_planilha(
  sig_agente varchar(3), periodo_inicial timestamp, periodo_final timestamp, numero_nd integer, sig_origem varchar(3),
  sig_destino varchar(3), peso numeric(19,4), comissao numeric(19,4), emerg numeric(19,4), redesp numeric(19,4),
  sedex numeric(19,4), total numeric(19,4), status_por varchar(10), cod_grupoempresa integer)
returns integer
language plpgsql as $$
declare
  agente constant varchar(3) := upper(btrim(sig_agente));
  coleta boolean;
  entrega boolean;
  gravado record;
begin
  if not exists (select 1 from dbo.grupoempresa g where g.codigo = stored_iae_movimentocomissao_importa_planilha.cod_grupoempresa) then
    raise exception 'Grupo de Empresa % não existe (ND %).', stored_iae_movimentocomissao_importa_planilha.cod_grupoempresa,
      stored_iae_movimentocomissao_importa_planilha.numero_nd;
  end if;
  select exists (select 1 from dbo.tarcomistransp_destino d
                  where d.sig_agente = agente
                    and d.cod_cidade = dbo.cidade_lado_nd(stored_iae_movimentocomissao_importa_planilha.cod_grupoempresa,
                                                          stored_iae_movimentocomissao_importa_planilha.numero_nd, 'C')),
         exists (select 1 from dbo.tarcomistransp_destino d
                  where d.sig_agente = agente
                    and d.cod_cidade = dbo.cidade_lado_nd(stored_iae_movimentocomissao_importa_planilha.cod_grupoempresa,
                                                          stored_iae_movimentocomissao_importa_planilha.numero_nd, 'E'))
    into coleta, entrega;
  select * into gravado
    from comissao_agentes.stored_iae_movimentocomissao(
           'I', agente, null, periodo_inicial, periodo_final, stored_iae_movimentocomissao_importa_planilha.cod_grupoempresa,
           stored_iae_movimentocomissao_importa_planilha.numero_nd, peso, emerg, redesp, comissao, sedex, total,
           case when coleta and entrega then 'A' when coleta then 'C' else 'E' end, 'P', 'PENDENTE', status_por,
           localtimestamp, 'SIM', format('Planilha do agente: %s-%s.', btrim(coalesce(sig_origem, '')),
                                         btrim(coalesce(sig_destino, ''))),
           null, null, 0, 0, false, 0, 'Planilha do agente', null, 0, false);
  return gravado.retorna_sequencia;
end;
$$;
