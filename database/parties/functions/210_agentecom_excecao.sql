-- Record procedures of the agents' commission exceptions and their dated rows.

-- The exception: its agent must be registered; the inclusion is stamped by the database.
create function dbo.valida_agentecom_excecao(tipo varchar, linha dbo.agentecom_excecao)
returns dbo.agentecom_excecao
language plpgsql as $$
declare
  antes dbo.agentecom_excecao;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir', 'Alterar', 'Excluir']);
  if tipo = 'E' then
    return linha;
  end if;
  linha.ds_excecao := upper(btrim(linha.ds_excecao));
  linha.sig_agente := upper(btrim(linha.sig_agente));
  linha.cod_cnpj_cpf := upper(btrim(linha.cod_cnpj_cpf));
  if coalesce(linha.ds_excecao, '') = '' or coalesce(linha.sig_agente, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.agente a where a.sigla = linha.sig_agente and a.cgc = linha.cod_cnpj_cpf) then
    raise exception 'Agente % / % não cadastrado.', linha.sig_agente, linha.cod_cnpj_cpf;
  end if;
  if tipo = 'I' then
    linha.usuario_inclusao := left(dbo.getusuariosessao(), 15);
    linha.dt_inclusao := localtimestamp;
  else
    select * into antes from dbo.agentecom_excecao e where e.id_excecao = linha.id_excecao;
    linha.usuario_inclusao := antes.usuario_inclusao;
    linha.dt_inclusao := antes.dt_inclusao;
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.agentecom_excecao', 'ret_id_excecao', 'Exceção de comissão');

-- A dated row of an exception: "I" adds it, "A" changes it (the fields it changed are kept in
-- the row's history), "E" deletes it.
create function dbo.stored_iae_agentecom_excecao_vigencia(
  tipo varchar(1), id integer, id_excecao integer, dt_vigencia date, tp_operacao varchar(1), cod_cidade integer,
  cod_cnpj_cpf varchar(14), tp_inativo boolean, cnpj_pagador varchar(14), id_servico integer,
  peso_inicial numeric(19,4), peso_final numeric(19,4), vl_comissao numeric(19,4), vl_fixo varchar(1),
  advalorem numeric(19,4), excedente numeric(19,4), calculo_por_dia boolean, usuario_inclusao varchar(15),
  dt_inclusao timestamp, usuario_alteracao varchar(15), dt_alteracao timestamp, inout ret_id integer,
  km_inicial integer, km_final integer, vl_km_rodado numeric(10,4), zerar_comissao_coleta boolean,
  zerar_comissao_entrega boolean, tp_permite_tx_emergencia_com_km_rodado boolean, zerar_comissao_ambos boolean,
  tp_permite_tx_hot_com_km_rodado boolean, emergencia boolean)
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  p alias for $1;
  antes dbo.agentecom_excecao_vigencia;
  linha dbo.agentecom_excecao_vigencia;
  quem varchar(15) := left(dbo.getusuariosessao(), 15);
  mudados text;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir', 'Alterar', 'Excluir']);
  if p in ('A', 'E') then
    select * into antes from dbo.agentecom_excecao_vigencia v where v.id = stored_iae_agentecom_excecao_vigencia.id
       for update;
    if antes.id is null then
      raise exception 'Vigência da exceção não cadastrada.';
    end if;
  end if;
  if p = 'E' then
    delete from dbo.agentecom_excecao_vigencia v where v.id = antes.id;
    ret_id := antes.id;
    return;
  elsif p not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', p;
  end if;
  if not exists (select 1 from dbo.agentecom_excecao e where e.id_excecao = stored_iae_agentecom_excecao_vigencia.id_excecao) then
    raise exception 'Exceção de comissão não cadastrada.';
  end if;
  if dt_vigencia is null then
    raise exception 'Informe a data de vigência.';
  end if;
  if peso_inicial > peso_final then
    raise exception 'O peso inicial deve ser menor ou igual ao peso final.';
  end if;
  linha.id := coalesce(antes.id, nextval(pg_get_serial_sequence('dbo.agentecom_excecao_vigencia', 'id')));
  linha.id_excecao := stored_iae_agentecom_excecao_vigencia.id_excecao;
  linha.dt_vigencia := dt_vigencia;
  linha.tp_operacao := coalesce(nullif(upper(btrim(tp_operacao)), ''), 'T');
  linha.cod_cnpj_cpf := nullif(btrim(cod_cnpj_cpf), '');
  linha.cnpj_pagador := nullif(btrim(cnpj_pagador), '');
  linha.cod_cidade := cod_cidade;
  linha.id_servico := id_servico;
  linha.tp_inativo := coalesce(tp_inativo, false);
  linha.peso_inicial := peso_inicial;
  linha.peso_final := peso_final;
  linha.vl_comissao := vl_comissao;
  linha.vl_fixo := coalesce(nullif(upper(btrim(vl_fixo)), ''), 'S');
  linha.advalorem := advalorem;
  linha.excedente := excedente;
  linha.calculo_por_dia := coalesce(calculo_por_dia, false);
  linha.emergencia := coalesce(emergencia, false);
  linha.km_inicial := km_inicial;
  linha.km_final := km_final;
  linha.vl_km_rodado := vl_km_rodado;
  linha.zerar_comissao_coleta := coalesce(zerar_comissao_coleta, false);
  linha.zerar_comissao_entrega := coalesce(zerar_comissao_entrega, false);
  linha.zerar_comissao_ambos := coalesce(zerar_comissao_ambos, false);
  linha.tp_permite_tx_emergencia_com_km_rodado := coalesce(tp_permite_tx_emergencia_com_km_rodado, false);
  linha.tp_permite_tx_hot_com_km_rodado := coalesce(tp_permite_tx_hot_com_km_rodado, false);
  if p = 'I' then
    linha.usuario_inclusao := quem;
    linha.dt_inclusao := localtimestamp;
    insert into dbo.agentecom_excecao_vigencia overriding system value select (linha).*;
  else
    linha.usuario_inclusao := antes.usuario_inclusao;
    linha.dt_inclusao := antes.dt_inclusao;
    linha.usuario_alteracao := quem;
    linha.dt_alteracao := localtimestamp;
    -- The fields changed, as "field: old -> new", from the stored row and the new one.
    select string_agg(n.key || ': ' || coalesce(o.value #>> '{}', '') || ' -> ' || coalesce(n.value #>> '{}', ''),
                      '; ' order by n.key)
      into mudados
      from jsonb_each(to_jsonb(linha)) n
      join jsonb_each(to_jsonb(antes)) o on o.key = n.key
     where n.value is distinct from o.value
       and n.key not in ('usuario_alteracao', 'dt_alteracao', 'usuario_inclusao', 'dt_inclusao');
    delete from dbo.agentecom_excecao_vigencia v where v.id = antes.id;
    insert into dbo.agentecom_excecao_vigencia overriding system value select (linha).*;
    insert into dbo.agentecom_excecao_vigencia_alteracoes (id_vigencia, usuario_alteracao, campos_alterados)
    values (linha.id, quem, left(coalesce(mudados, ''), 1000));
  end if;
  ret_id := linha.id;
end;
$$;
