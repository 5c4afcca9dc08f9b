-- Record procedures of the classification rules of the result analysis.

-- The leg exceptions name two airport codes that exist.
create function dbo.valida_custo_excecao_sigla_competencia_trecho_diferente(
  tipo varchar, linha dbo.custo_excecao_sigla_competencia_trecho_diferente)
returns dbo.custo_excecao_sigla_competencia_trecho_diferente
language plpgsql as $$
begin
  if tipo = 'I' and (coalesce(linha.sigla_origem, '') = '' or coalesce(linha.sigla_destino, '') = '') then
    raise exception 'Informe as siglas de origem e destino.';
  end if;
  return linha;
end $$;

create function dbo.valida_custo_excecao_trecho(tipo varchar, linha dbo.custo_excecao_trecho)
returns dbo.custo_excecao_trecho
language plpgsql as $$
begin
  if tipo = 'I' and (coalesce(linha.sigla_origem, '') = '' or coalesce(linha.sigla_destino, '') = '') then
    raise exception 'Informe as siglas de origem e destino.';
  end if;
  return linha;
end $$;

select dbo.cria_stored_iae('dbo.custo_matriz_prejuizo', 'ret_awb_matriz', 'Matriz Prejuízo');
select dbo.cria_stored_iae('dbo.custo_analise_confrete_awb', 'ret_matriz', 'Análise Confrete AWB');
select dbo.cria_stored_iae('dbo.custo_awb_analise_resultado', 'ret_matriz', 'AWB Análise Resultado');
select dbo.cria_stored_iae('dbo.custo_critica_awb', 'ret_matriz', 'Crítica AWB');
select dbo.cria_stored_iae('dbo.custo_excecao_sigla_competencia_trecho_diferente', 'ret_sigla_origem', 'Exceção');
select dbo.cria_stored_iae('dbo.custo_excecao_trecho', 'ret_sigla_origem', 'Exceção');
select dbo.cria_stored_iae('dbo.custo_zerar_taxas', 'ret_seq', 'Serviço');

-- Alters the single cargo-value threshold ("A"; the row is created the first time).
create function dbo.stored_iae_custo_carga_valor(tipo varchar(1), carga_valor numeric, session varchar(50) default null,
                                                 acao_web varchar(1) default null)
returns void
language plpgsql as $$
begin
  if stored_iae_custo_carga_valor.tipo <> 'A' then
    raise exception 'Tipo de operação inválido: %.', stored_iae_custo_carga_valor.tipo;
  end if;
  insert into dbo.custo_carga_valor as c (unico, carga_valor)
  values (true, coalesce(stored_iae_custo_carga_valor.carga_valor, 0))
  on conflict (unico) do update set carga_valor = excluded.carga_valor;
end $$;

-- An automatic-modal rule names an existing modal.
create function dbo.valida_custo_modal_automatico(tipo varchar, linha dbo.custo_modal_automatico)
returns dbo.custo_modal_automatico
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.operacao_analise_resultado o
                                 where o.id_analise_resultado = linha.id_modal) then
    raise exception 'Modal % não cadastrado.', linha.id_modal;
  end if;
  return linha;
end $$;

create function dbo.valida_custo_modal_automatico_confretes(tipo varchar, linha dbo.custo_modal_automatico_confretes)
returns dbo.custo_modal_automatico_confretes
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.operacao_analise_resultado o
                                 where o.id_analise_resultado = linha.id_modal) then
    raise exception 'Modal % não cadastrado.', linha.id_modal;
  end if;
  return linha;
end $$;

create function dbo.valida_custo_modal_automatico_hub_transferencia(
  tipo varchar, linha dbo.custo_modal_automatico_hub_transferencia)
returns dbo.custo_modal_automatico_hub_transferencia
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.operacao_analise_resultado o
                                 where o.id_analise_resultado = linha.id_modal) then
    raise exception 'Modal % não cadastrado.', linha.id_modal;
  end if;
  return linha;
end $$;

select dbo.cria_stored_iae('dbo.custo_modal_automatico', 'ret_matriz', 'Modal Automático');
select dbo.cria_stored_iae('dbo.custo_modal_automatico_confretes', 'ret_id_modal', 'Confretes do Modal');
select dbo.cria_stored_iae('dbo.custo_modal_automatico_hub_transferencia', 'ret_matriz', 'Modal Automático Hub');
