-- Record procedures of the agents' commission settings by validity, their variable weight bands
-- and airport fees. Each save is one statement of the caller, so one transaction, and leaves its
-- version in the history with the server's time and the session's user.

-- A commission setting: "I" adds a validity (one date per sigla and tax id), "A" changes it,
-- "E" deletes it with its bands and fees.
create function dbo.stored_iae_agentecom(
  tipo varchar(1), sig_agente varchar(3), vigencia timestamp, cod_cnpj_cpf varchar(14), cod_cidadeinf integer,
  com_ate_5_kg_cidadeinf numeric(10,4), com_5_a_10_kg_cidadeinf numeric(10,4), com_fixo_10_kg_cidadeinf numeric(10,4),
  com_fixo_exced_cidadeinf numeric(10,4), com_ate_5_kg_cidadeninf numeric(10,4),
  com_5_a_10_kg_cidadeninf numeric(10,4), com_fixo_10_kg_cidadeninf numeric(10,4),
  com_fixo_exced_cidadeninf numeric(10,4), com_hot_ent numeric(10,4), com_exp_ent numeric(10,4),
  com_hot_col numeric(10,4), com_exp_col numeric(10,4), perc_advalorem numeric(10,4),
  vl_franquia_advalorem numeric(10,4), com_vl_km_rodado numeric(10,4), km_inicial integer, km_final integer,
  tp_permite_tx_emergencia_com_km_rodado boolean, zerar_comissao_coleta boolean, zerar_comissao_entrega boolean,
  comissao_adicionar_taxa_local_em_outras_localidades boolean, itm_id_prazo_pag integer, prazo_dias varchar(20),
  inout retornasig varchar(3), inout retornadata timestamp)
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  p alias for $1;
  linha dbo.agentecom;
  existe boolean;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir', 'Alterar', 'Excluir']);
  linha.sig_agente := upper(btrim(coalesce(stored_iae_agentecom.sig_agente, '')));
  linha.cod_cnpj_cpf := upper(btrim(coalesce(stored_iae_agentecom.cod_cnpj_cpf, '')));
  linha.vigencia := stored_iae_agentecom.vigencia;
  retornasig := linha.sig_agente;
  retornadata := linha.vigencia;
  existe := exists (select 1 from dbo.agentecom c where c.sig_agente = linha.sig_agente
                       and c.cod_cnpj_cpf = linha.cod_cnpj_cpf and c.vigencia = linha.vigencia);
  if p in ('A', 'E') and not existe then
    raise exception 'Vigência de comissão não cadastrada.';
  end if;
  if p = 'E' then
    insert into dbo.agentecom_alteracoes
    select c.*, localtimestamp, left(dbo.getusuariosessao(), 10), 'E' from dbo.agentecom c
     where c.sig_agente = linha.sig_agente and c.cod_cnpj_cpf = linha.cod_cnpj_cpf and c.vigencia = linha.vigencia;
    delete from dbo.agentecom c
     where c.sig_agente = linha.sig_agente and c.cod_cnpj_cpf = linha.cod_cnpj_cpf and c.vigencia = linha.vigencia;
    return;
  elsif p not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', p;
  end if;
  if linha.vigencia is null or stored_iae_agentecom.cod_cidadeinf is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.agente a where a.sigla = linha.sig_agente and a.cgc = linha.cod_cnpj_cpf) then
    raise exception 'Agente % / % não cadastrado.', linha.sig_agente, linha.cod_cnpj_cpf;
  end if;
  if p = 'I' and existe then
    raise exception 'Já existe vigência de comissão em % para este agente.', to_char(linha.vigencia, 'DD/MM/YYYY');
  end if;
  linha.cod_cidadeinf := stored_iae_agentecom.cod_cidadeinf;
  linha.com_ate_5_kg_cidadeinf := coalesce(stored_iae_agentecom.com_ate_5_kg_cidadeinf, 0);
  linha.com_5_a_10_kg_cidadeinf := coalesce(stored_iae_agentecom.com_5_a_10_kg_cidadeinf, 0);
  linha.com_fixo_10_kg_cidadeinf := coalesce(stored_iae_agentecom.com_fixo_10_kg_cidadeinf, 0);
  linha.com_fixo_exced_cidadeinf := coalesce(stored_iae_agentecom.com_fixo_exced_cidadeinf, 0);
  linha.com_ate_5_kg_cidadeninf := coalesce(stored_iae_agentecom.com_ate_5_kg_cidadeninf, 0);
  linha.com_5_a_10_kg_cidadeninf := coalesce(stored_iae_agentecom.com_5_a_10_kg_cidadeninf, 0);
  linha.com_fixo_10_kg_cidadeninf := coalesce(stored_iae_agentecom.com_fixo_10_kg_cidadeninf, 0);
  linha.com_fixo_exced_cidadeninf := coalesce(stored_iae_agentecom.com_fixo_exced_cidadeninf, 0);
  linha.com_hot_ent := coalesce(stored_iae_agentecom.com_hot_ent, 0);
  linha.com_exp_ent := coalesce(stored_iae_agentecom.com_exp_ent, 0);
  linha.com_hot_col := coalesce(stored_iae_agentecom.com_hot_col, 0);
  linha.com_exp_col := coalesce(stored_iae_agentecom.com_exp_col, 0);
  linha.perc_advalorem := coalesce(stored_iae_agentecom.perc_advalorem, 0);
  linha.vl_franquia_advalorem := coalesce(stored_iae_agentecom.vl_franquia_advalorem, 0);
  linha.com_vl_km_rodado := coalesce(stored_iae_agentecom.com_vl_km_rodado, 0);
  linha.km_inicial := stored_iae_agentecom.km_inicial;
  linha.km_final := stored_iae_agentecom.km_final;
  linha.tp_permite_tx_emergencia_com_km_rodado := coalesce(stored_iae_agentecom.tp_permite_tx_emergencia_com_km_rodado, false);
  linha.zerar_comissao_coleta := coalesce(stored_iae_agentecom.zerar_comissao_coleta, false);
  linha.zerar_comissao_entrega := coalesce(stored_iae_agentecom.zerar_comissao_entrega, false);
  linha.comissao_adicionar_taxa_local_em_outras_localidades :=
    coalesce(stored_iae_agentecom.comissao_adicionar_taxa_local_em_outras_localidades, false);
  linha.itm_id_prazo_pag := nullif(stored_iae_agentecom.itm_id_prazo_pag, 0);
  linha.prazo_dias := stored_iae_agentecom.prazo_dias;
  if p = 'I' then
    insert into dbo.agentecom select (linha).*;
  else
    update dbo.agentecom c set (cod_cidadeinf, com_ate_5_kg_cidadeinf, com_5_a_10_kg_cidadeinf,
                                com_fixo_10_kg_cidadeinf, com_fixo_exced_cidadeinf, com_ate_5_kg_cidadeninf,
                                com_5_a_10_kg_cidadeninf, com_fixo_10_kg_cidadeninf, com_fixo_exced_cidadeninf,
                                com_hot_ent, com_exp_ent, com_hot_col, com_exp_col, perc_advalorem,
                                vl_franquia_advalorem, com_vl_km_rodado, km_inicial, km_final,
                                tp_permite_tx_emergencia_com_km_rodado, zerar_comissao_coleta, zerar_comissao_entrega,
                                comissao_adicionar_taxa_local_em_outras_localidades, itm_id_prazo_pag, prazo_dias)
      = (linha.cod_cidadeinf, linha.com_ate_5_kg_cidadeinf, linha.com_5_a_10_kg_cidadeinf,
         linha.com_fixo_10_kg_cidadeinf, linha.com_fixo_exced_cidadeinf, linha.com_ate_5_kg_cidadeninf,
         linha.com_5_a_10_kg_cidadeninf, linha.com_fixo_10_kg_cidadeninf, linha.com_fixo_exced_cidadeninf,
         linha.com_hot_ent, linha.com_exp_ent, linha.com_hot_col, linha.com_exp_col, linha.perc_advalorem,
         linha.vl_franquia_advalorem, linha.com_vl_km_rodado, linha.km_inicial, linha.km_final,
         linha.tp_permite_tx_emergencia_com_km_rodado, linha.zerar_comissao_coleta, linha.zerar_comissao_entrega,
         linha.comissao_adicionar_taxa_local_em_outras_localidades, linha.itm_id_prazo_pag, linha.prazo_dias)
     where c.sig_agente = linha.sig_agente and c.cod_cnpj_cpf = linha.cod_cnpj_cpf and c.vigencia = linha.vigencia;
  end if;
  insert into dbo.agentecom_alteracoes select (linha).*, localtimestamp, left(dbo.getusuariosessao(), 10), p;
end;
$$;

-- The tax id of a validity given by sigla and date when the caller names none: the only one
-- kept for that date (an ambiguous date is refused).
create function dbo.cnpj_vigencia_agente(sigla varchar, vigencia timestamp, informado varchar)
returns varchar
language plpgsql stable as $$
declare
  achados varchar[];
begin
  if nullif(btrim(informado), '') is not null then
    return upper(btrim(informado));
  end if;
  select array_agg(c.cod_cnpj_cpf) into achados from dbo.agentecom c
   where c.sig_agente = upper(btrim(sigla)) and c.vigencia = cnpj_vigencia_agente.vigencia;
  if coalesce(cardinality(achados), 0) <> 1 then
    raise exception 'Grave a vigência de comissão antes de suas faixas e taxas.';
  end if;
  return achados[1];
end;
$$;

-- A variable weight band of a validity: "I" adds it (its number given by the database), "E"
-- removes the band of that number.
create function dbo.stored_iae_agentecom_faixas_variaveis(
  tipo varchar(1), sig_agente varchar(3), vigencia timestamp, seq integer, peso_de numeric(19,4),
  peso_ate numeric(19,4), valor_comissao numeric(19,4), bloqueia_comissao boolean, observacao varchar(255),
  usua_inclusao varchar(10), valor_pago_por_kg boolean, cod_cnpj_cpf varchar(14))
returns void
language plpgsql as $$
declare
  s varchar := upper(btrim(coalesce(stored_iae_agentecom_faixas_variaveis.sig_agente, '')));
  c varchar;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir', 'Alterar', 'Excluir']);
  c := dbo.cnpj_vigencia_agente(s, vigencia, cod_cnpj_cpf);
  if tipo = 'E' then
    delete from dbo.agentecom_faixas_variaveis f
     where f.sig_agente = s and f.cod_cnpj_cpf = c and f.vigencia = stored_iae_agentecom_faixas_variaveis.vigencia
       and f.seq = stored_iae_agentecom_faixas_variaveis.seq;
    if not found then
      raise exception 'Faixa não cadastrada.';
    end if;
    return;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if peso_de is null or peso_ate is null then
    raise exception 'Informe o peso inicial e o peso final da faixa.';
  end if;
  if peso_de > peso_ate then
    raise exception 'O peso inicial da faixa deve ser menor ou igual ao peso final.';
  end if;
  insert into dbo.agentecom_faixas_variaveis (sig_agente, cod_cnpj_cpf, vigencia, peso_de, peso_ate, valor_comissao,
                                              bloqueia_comissao, observacao, usua_inclusao, valor_pago_por_kg)
  values (s, c, stored_iae_agentecom_faixas_variaveis.vigencia, peso_de, peso_ate, coalesce(valor_comissao, 0),
          coalesce(bloqueia_comissao, false), nullif(btrim(observacao), ''),
          dbo.usuario_carimbo(usua_inclusao), coalesce(valor_pago_por_kg, false));
end;
$$;

-- An airport fee of a validity per air route: "I" adds it, "E" removes the route's. A fee is kept
-- under its validity's tax id, given or found from the sigla and date.
create function dbo.stored_iae_agente_taxaextra_aeroporto(tipo varchar(1), sig_agente varchar(3), vigencia timestamp,
                                                          sig_via varchar(3), vl_taxaextra numeric(19,4),
                                                          cod_cnpj_cpf varchar(14) default null)
returns void
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  s varchar := upper(btrim(coalesce(stored_iae_agente_taxaextra_aeroporto.sig_agente, '')));
  v varchar := upper(btrim(coalesce(stored_iae_agente_taxaextra_aeroporto.sig_via, '')));
  c varchar;
  linha dbo.agente_taxaextra_aeroporto;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir', 'Alterar', 'Excluir']);
  c := dbo.cnpj_vigencia_agente(s, vigencia, cod_cnpj_cpf);
  if tipo = 'E' then
    delete from dbo.agente_taxaextra_aeroporto t
     where t.sig_agente = s and t.cod_cnpj_cpf = c and t.vigencia = stored_iae_agente_taxaextra_aeroporto.vigencia
       and t.sig_via = v
    returning t.* into linha;
    if linha.sig_agente is null then
      raise exception 'Taxa extra da via % não cadastrada.', v;
    end if;
  elsif tipo = 'I' then
    if not exists (select 1 from dbo.malha_aerea_via m where m.sig_via = v) then
      raise exception 'Via % não cadastrada na malha aérea.', v;
    end if;
    if exists (select 1 from dbo.agente_taxaextra_aeroporto t where t.sig_agente = s and t.cod_cnpj_cpf = c
                  and t.vigencia = stored_iae_agente_taxaextra_aeroporto.vigencia and t.sig_via = v) then
      raise exception 'Taxa extra da via % já cadastrada nesta vigência.', v;
    end if;
    insert into dbo.agente_taxaextra_aeroporto as t (sig_agente, cod_cnpj_cpf, vigencia, sig_via, vl_taxaextra,
                                                     usua_inclusao)
    values (s, c, stored_iae_agente_taxaextra_aeroporto.vigencia, v, coalesce(vl_taxaextra, 0),
            left(dbo.getusuariosessao(), 10))
    returning t.* into linha;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  insert into dbo.agente_taxaextra_aeroporto_log select (linha).*, left(dbo.getusuariosessao(), 10), localtimestamp, tipo;
end;
$$;
