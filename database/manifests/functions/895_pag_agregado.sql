-- Record procedures of the remuneration tables of contracted drivers (with their validities,
-- operation bands and per-client km exceptions) and of the pay item types. The user who records
-- a row is the session's.

create function dbo.pag_agregado_carimba_inclusao(tipo varchar, usuario varchar, momento timestamp,
                                                  out usua_inclusao varchar, out dt_inclusao timestamp)
language plpgsql as $$
begin
  if tipo = 'I' then
    usua_inclusao := left(dbo.getusuariosessao(), 10);
    dt_inclusao := localtimestamp(0);
  else
    usua_inclusao := usuario;
    dt_inclusao := momento;
  end if;
end;
$$;

create function dbo.valida_pag_agregado_remuneracao(tipo varchar, linha dbo.pag_agregado_remuneracao)
returns dbo.pag_agregado_remuneracao
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.pag_agregado p
                 join dbo.pag_agregado_remuneracao_vigencia v
                   on v.id_pag_agregado_remuneracao_vigencia = p.id_pag_agregado_remuneracao_vigencia
                where v.id_pag_agregado_remuneracao = linha.id_pag_agregado_remuneracao) then
      raise exception 'Esta remuneração foi usada no cálculo de pagamentos e não pode ser excluída.';
    end if;
    return linha;
  end if;
  linha.ds_pag_agregado_remuneracao := upper(btrim(linha.ds_pag_agregado_remuneracao));
  if coalesce(linha.ds_pag_agregado_remuneracao, '') = '' then
    raise exception 'O campo descrição deve estar preenchido!';
  end if;
  linha.sig_modeloveiculo := nullif(upper(btrim(linha.sig_modeloveiculo)), '');
  select c.usua_inclusao, c.dt_inclusao into linha.usua_inclusao, linha.dt_inclusao
    from dbo.pag_agregado_carimba_inclusao(tipo, linha.usua_inclusao, linha.dt_inclusao) c;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.pag_agregado_remuneracao', 'ret_id_pag_agregado_remuneracao', 'Remuneração');

-- Every rate of a validity must be given (zero is a rate); a validity that pays were computed with
-- stays, since each pay keeps the validity it was computed with.
create function dbo.valida_pag_agregado_remuneracao_vigencia(tipo varchar, linha dbo.pag_agregado_remuneracao_vigencia)
returns dbo.pag_agregado_remuneracao_vigencia
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.pag_agregado p
                where p.id_pag_agregado_remuneracao_vigencia = linha.id_pag_agregado_remuneracao_vigencia) then
      raise exception 'Esta vigência foi usada no cálculo de pagamentos e não pode ser removida.';
    end if;
    return linha;
  end if;
  if linha.id_pag_agregado_remuneracao is null or linha.dt_vigencia is null
     or linha.valor_km_ate_500_km is null or linha.valor_km_acima_de_500_km is null
     or linha.valor_diaria_normal is null or linha.valor_diaria_extra is null
     or linha.valor_hora_extra_normal is null or linha.valor_plano_saude is null
     or linha.valor_da_refeicao is null or linha.franquia_km is null then
    raise exception 'Todos os campos devem estar preenchidos!!';
  end if;
  linha.valor_hora_extra_acrescimo_100 := coalesce(linha.valor_hora_extra_acrescimo_100, 0);
  linha.valor_propaganda := coalesce(linha.valor_propaganda, 0);
  linha.tp_franquia := coalesce(nullif(upper(btrim(linha.tp_franquia)), ''), 'D');
  if linha.tp_franquia not in ('D', 'M', 'V') then
    raise exception 'Tipo de franquia inválido: %.', linha.tp_franquia;
  end if;
  linha.primeiro_dia_franquia := coalesce(linha.primeiro_dia_franquia, 0);
  if linha.primeiro_dia_franquia not between 0 and 30 then
    raise exception 'O 1º dia da franquia do mês deve estar entre 0 e 30.';
  end if;
  if exists (select 1 from dbo.pag_agregado_remuneracao_vigencia v
              where v.id_pag_agregado_remuneracao = linha.id_pag_agregado_remuneracao
                and v.dt_vigencia = linha.dt_vigencia
                and v.id_pag_agregado_remuneracao_vigencia is distinct from linha.id_pag_agregado_remuneracao_vigencia) then
    raise exception 'Já existe uma vigência em %.', to_char(linha.dt_vigencia, 'DD/MM/YYYY');
  end if;
  select c.usua_inclusao, c.dt_inclusao into linha.usua_inclusao, linha.dt_inclusao
    from dbo.pag_agregado_carimba_inclusao(tipo, linha.usua_inclusao, linha.dt_inclusao) c;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.pag_agregado_remuneracao_vigencia', 'ret_id_pag_agregado_remuneracao_vigencia',
                           'Vigência');

-- The bands of a validity do not overlap, so that the number of operations falls in one band.
create function dbo.valida_pag_agregado_remuneracao_faixa(tipo varchar, linha dbo.pag_agregado_remuneracao_faixa)
returns dbo.pag_agregado_remuneracao_faixa
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  if linha.id_pag_agregado_remuneracao_vigencia is null or linha.faixa_ini is null or linha.faixa_fim is null
     or linha.valor is null then
    raise exception 'Todos os campos devem estar preenchidos!!';
  end if;
  if linha.faixa_fim < linha.faixa_ini then
    raise exception 'A faixa final deve ser maior ou igual à faixa inicial.';
  end if;
  if exists (select 1 from dbo.pag_agregado_remuneracao_faixa f
              where f.id_pag_agregado_remuneracao_vigencia = linha.id_pag_agregado_remuneracao_vigencia
                and f.id_pag_agregado_remuneracao_faixa is distinct from linha.id_pag_agregado_remuneracao_faixa
                and f.faixa_ini <= linha.faixa_fim and linha.faixa_ini <= f.faixa_fim) then
    raise exception 'A faixa de % a % se sobrepõe a outra faixa desta vigência.', linha.faixa_ini, linha.faixa_fim;
  end if;
  select c.usua_inclusao, c.dt_inclusao into linha.usua_inclusao, linha.dt_inclusao
    from dbo.pag_agregado_carimba_inclusao(tipo, linha.usua_inclusao, linha.dt_inclusao) c;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.pag_agregado_remuneracao_faixa', 'ret_id_pag_agregado_remuneracao_faixa', 'Faixa');

create function dbo.valida_pag_agregado_remuneracao_vigencia_km_excecao(
  tipo varchar, linha dbo.pag_agregado_remuneracao_vigencia_km_excecao)
returns dbo.pag_agregado_remuneracao_vigencia_km_excecao
language plpgsql as $$
begin
  linha.cod_cnpj_cpf := nullif(btrim(linha.cod_cnpj_cpf), '');
  if tipo = 'E' then
    return linha;
  end if;
  if linha.cod_cnpj_cpf is null or linha.qtd_km is null then
    raise exception 'Por favor preencha os campos de CNPJ e Qtd. de KM para a Exceção';
  end if;
  if linha.qtd_km < 0 then
    raise exception 'A Qtd. de KM da exceção não pode ser negativa.';
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.pag_agregado_remuneracao_vigencia_km_excecao', 'ret_id_pag_agregado_remuneracao_vigencia',
                           'Exceção de KM');

create function dbo.valida_pag_agregado_tipo(tipo varchar, linha dbo.pag_agregado_tipo)
returns dbo.pag_agregado_tipo
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.pag_agregado_item i where i.id_pag_agregado_tipo = linha.id_pag_agregado_tipo) then
      raise exception 'Este tipo de pagamento já foi lançado em pagamentos e não pode ser excluído.';
    end if;
    return linha;
  end if;
  if linha.id_pag_agregado_tipo is null then
    raise exception 'Informe o ID do tipo de pagamento.';
  end if;
  linha.descricao := upper(btrim(linha.descricao));
  if coalesce(linha.descricao, '') = '' then
    raise exception 'O campo descrição deve estar preenchido!';
  end if;
  linha.vl_uni := coalesce(linha.vl_uni, 0);
  linha.aplicacao_automatica := coalesce(linha.aplicacao_automatica, false);
  if tipo = 'I' and exists (select 1 from dbo.pag_agregado_tipo t
                             where t.id_pag_agregado_tipo = linha.id_pag_agregado_tipo) then
    raise exception 'Já existe um tipo de pagamento com o ID %.', linha.id_pag_agregado_tipo;
  end if;
  select c.usua_inclusao, c.dt_inclusao into linha.usua_inclusao, linha.dt_inclusao
    from dbo.pag_agregado_carimba_inclusao(tipo, linha.usua_inclusao, linha.dt_inclusao) c;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.pag_agregado_tipo', 'ret_id_pag_agregado_tipo', 'Tipo de Pagamento');
