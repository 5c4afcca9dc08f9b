-- Record procedures of the result-analysis parameter tables ("Tabelas do RP").

select dbo.cria_stored_iae('dbo.custo_coleta_entrega_vigencia', 'ret_id_vigencia', 'Vigência');
select dbo.cria_stored_iae('dbo.custo_km_rodado_vigencia', 'ret_id_vigencia', 'Vigência');
select dbo.cria_stored_iae('dbo.custo_imposto_estrutura_vigencia', 'ret_id_vigencia', 'Vigência');

-- A cost row always belongs to an existing validity.
create function dbo.valida_custo_km_rodado(tipo varchar, linha dbo.custo_km_rodado)
returns dbo.custo_km_rodado
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.custo_km_rodado_vigencia v where v.id_vigencia = linha.id_vigencia) then
    raise exception 'Selecione uma vigência.';
  end if;
  if tipo = 'I' and linha.id_servico is null then
    raise exception 'Informe o serviço.';
  end if;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_km_rodado', 'ret_id_vigencia', 'Custo KM Rodado');

create function dbo.valida_custo_imposto_estrutura(tipo varchar, linha dbo.custo_imposto_estrutura)
returns dbo.custo_imposto_estrutura
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.custo_imposto_estrutura_vigencia v
                                 where v.id_vigencia = linha.id_vigencia) then
    raise exception 'Selecione uma vigência.';
  end if;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_imposto_estrutura', 'ret_id_vigencia', 'Faixa de Imposto x Estrutura');

-- Pick-up and delivery costs of an airport code in a validity. "I" adds a row stamped with the
-- server clock and the session's user (each add is a row of its own); "A" changes the values of
-- the code's newest row in the validity; "E" deletes the row of the code and inclusion moment.
create function dbo.stored_iae_custo_coleta_entrega(tipo varchar(1), sig_aerea varchar(3), data_inclusao timestamp,
                                                    ate_5 numeric, de_6_a_10 numeric, maior_10 numeric,
                                                    excedente numeric, fiorino numeric, van numeric, toco numeric,
                                                    truck numeric, usuario varchar(10), id_vigencia integer,
                                                    session varchar(50) default null,
                                                    acao_web varchar(1) default null)
returns void
language plpgsql as $$
declare
  v_sigla varchar(3) := upper(btrim(stored_iae_custo_coleta_entrega.sig_aerea));
  alvo timestamp;
begin
  if coalesce(v_sigla, '') = '' then
    raise exception 'Informe a sigla aérea.';
  end if;
  case stored_iae_custo_coleta_entrega.tipo
  when 'I' then
    if not exists (select 1 from dbo.custo_coleta_entrega_vigencia v
                    where v.id_vigencia = stored_iae_custo_coleta_entrega.id_vigencia) then
      raise exception 'Selecione uma vigência.';
    end if;
    if not exists (select 1 from dbo.siglaaerea s where s.sigla = v_sigla) then
      raise exception 'Sigla Aérea % não cadastrada.', v_sigla;
    end if;
    insert into dbo.custo_coleta_entrega (sig_aerea, data_inclusao, ate_5, de_6_a_10, maior_10, excedente, fiorino,
                                          van, toco, truck, usuario, id_vigencia)
    values (v_sigla, greatest(clock_timestamp()::timestamp(3),
                            (select max(c.data_inclusao) + interval '1 millisecond' from dbo.custo_coleta_entrega c
                              where c.sig_aerea = v_sigla)),
            coalesce(stored_iae_custo_coleta_entrega.ate_5, 0), coalesce(stored_iae_custo_coleta_entrega.de_6_a_10, 0),
            coalesce(stored_iae_custo_coleta_entrega.maior_10, 0), coalesce(stored_iae_custo_coleta_entrega.excedente, 0),
            coalesce(stored_iae_custo_coleta_entrega.fiorino, 0), coalesce(stored_iae_custo_coleta_entrega.van, 0),
            coalesce(stored_iae_custo_coleta_entrega.toco, 0), coalesce(stored_iae_custo_coleta_entrega.truck, 0),
            dbo.usuario_carimbo(stored_iae_custo_coleta_entrega.usuario), stored_iae_custo_coleta_entrega.id_vigencia);
  when 'A' then
    select max(c.data_inclusao) into alvo from dbo.custo_coleta_entrega c
     where c.sig_aerea = v_sigla and c.id_vigencia = stored_iae_custo_coleta_entrega.id_vigencia;
    if alvo is null then
      raise exception 'Custo da sigla % não cadastrado nesta vigência.', v_sigla;
    end if;
    update dbo.custo_coleta_entrega c
       set ate_5 = coalesce(stored_iae_custo_coleta_entrega.ate_5, c.ate_5),
           de_6_a_10 = coalesce(stored_iae_custo_coleta_entrega.de_6_a_10, c.de_6_a_10),
           maior_10 = coalesce(stored_iae_custo_coleta_entrega.maior_10, c.maior_10),
           excedente = coalesce(stored_iae_custo_coleta_entrega.excedente, c.excedente),
           fiorino = coalesce(stored_iae_custo_coleta_entrega.fiorino, c.fiorino),
           van = coalesce(stored_iae_custo_coleta_entrega.van, c.van),
           toco = coalesce(stored_iae_custo_coleta_entrega.toco, c.toco),
           truck = coalesce(stored_iae_custo_coleta_entrega.truck, c.truck)
     where c.sig_aerea = v_sigla and c.data_inclusao = alvo;
  when 'E' then
    delete from dbo.custo_coleta_entrega c
     where c.sig_aerea = v_sigla and c.data_inclusao = stored_iae_custo_coleta_entrega.data_inclusao;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_custo_coleta_entrega.tipo;
  end case;
end $$;
