-- Record procedures of the air network and the shipment orientation sheet. Times go through
-- dbo.hora_prazo ("hh:mm", null when blank).

-- The next id of a table's identity when the screen sends 0 or nothing for a new row.
create function dbo.proximo_id(tabela text, coluna text, atual integer)
returns integer
language sql volatile as $$
  select case when coalesce(atual, 0) = 0 then nextval(pg_get_serial_sequence(tabela, coluna))::integer else atual end
$$;

-- Vias: an upper-case code of three characters and the four SEFAZ times.
create function dbo.valida_malha_aerea_via(tipo varchar, linha dbo.malha_aerea_via)
returns dbo.malha_aerea_via
language plpgsql as $$
begin
  linha.sig_via := upper(btrim(linha.sig_via));
  if tipo = 'E' then
    return linha;
  end if;
  if coalesce(linha.sig_via, '') = '' then
    raise exception 'Informe a Via.';
  end if;
  linha.hr_sefaz_ini := dbo.hora_prazo(linha.hr_sefaz_ini, 'Hora SEFAZ Inicial');
  linha.hr_sefaz_fim := dbo.hora_prazo(linha.hr_sefaz_fim, 'Hora SEFAZ Final');
  linha.hr_sefaz_ini_feriado := dbo.hora_prazo(linha.hr_sefaz_ini_feriado, 'Hora SEFAZ Inicial Feriado');
  linha.hr_sefaz_fim_feriado := dbo.hora_prazo(linha.hr_sefaz_fim_feriado, 'Hora SEFAZ Final Feriado');
  return linha;
end;
$$;

-- Links ('I') or unlinks ('E') an airport code of a via; a code the via already has, an empty or
-- unknown code and an unknown via are refused.
create function dbo.stored_iae_malha_aerea_via_siglaerea(tipo varchar(1), sig_via varchar(3), sig_siglaaerea varchar(3),
                                                         inout ret_via varchar(3), inout ret_siglaaerea varchar(3))
language plpgsql as $$
declare
  via constant varchar := upper(btrim(stored_iae_malha_aerea_via_siglaerea.sig_via));
  codigo constant varchar := upper(btrim(coalesce(stored_iae_malha_aerea_via_siglaerea.sig_siglaaerea, '')));
begin
  if upper(tipo) = 'E' then
    delete from dbo.malha_aerea_via_siglaerea v where v.sig_via = via and v.sig_siglaaerea = codigo;
  elsif upper(tipo) = 'I' then
    if not exists (select 1 from dbo.malha_aerea_via v where v.sig_via = via) then
      raise exception 'Via % não cadastrada.', via;
    end if;
    if codigo = '' then
      raise exception 'Informe a Sigla Aérea.';
    end if;
    if not exists (select 1 from dbo.siglaaerea s where s.sigla = codigo) then
      raise exception 'Sigla Aérea % não cadastrada.', codigo;
    end if;
    if exists (select 1 from dbo.malha_aerea_via_siglaerea v where v.sig_via = via and v.sig_siglaaerea = codigo) then
      raise exception 'A Sigla Aérea % já está vinculada à via %.', codigo, via;
    end if;
    insert into dbo.malha_aerea_via_siglaerea (sig_via, sig_siglaaerea) values (via, codigo);
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_via := via;
  ret_siglaaerea := codigo;
end;
$$;

-- Makes an operator responsible ('I') for a via's closing, or no longer ('E'); an operator the via
-- already has, or who is not registered in that company group, is refused.
create function dbo.stored_iae_malha_aerea_via_operador(tipo varchar(1), sig_via varchar(3), cod_grupoempresa integer,
                                                       matricula integer, inout ret_sig_via varchar(3) default null)
language plpgsql as $$
declare
  via constant varchar := upper(btrim(stored_iae_malha_aerea_via_operador.sig_via));
begin
  if upper(tipo) = 'E' then
    delete from dbo.malha_aerea_via_operador o
     where o.sig_via = via and o.cod_grupoempresa = stored_iae_malha_aerea_via_operador.cod_grupoempresa
       and o.matricula = stored_iae_malha_aerea_via_operador.matricula;
  elsif upper(tipo) = 'I' then
    if not exists (select 1 from dbo.malha_aerea_via v where v.sig_via = via) then
      raise exception 'Via % não cadastrada.', via;
    end if;
    if not exists (select 1 from dbo.operador o where o.matricula = stored_iae_malha_aerea_via_operador.matricula
                      and o.cod_grupoempresa = stored_iae_malha_aerea_via_operador.cod_grupoempresa) then
      raise exception 'Operador % do grupo % não cadastrado.', matricula, cod_grupoempresa;
    end if;
    if exists (select 1 from dbo.malha_aerea_via_operador o
                where o.sig_via = via and o.cod_grupoempresa = stored_iae_malha_aerea_via_operador.cod_grupoempresa
                  and o.matricula = stored_iae_malha_aerea_via_operador.matricula) then
      raise exception 'O operador % já é responsável pelo fechamento da via %.', matricula, via;
    end if;
    insert into dbo.malha_aerea_via_operador (sig_via, cod_grupoempresa, matricula)
    values (via, stored_iae_malha_aerea_via_operador.cod_grupoempresa, stored_iae_malha_aerea_via_operador.matricula);
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_sig_via := via;
end;
$$;

-- Equipment: the code typed by the user, a description and positive limits.
create function dbo.valida_malha_aerea_equipamento(tipo varchar, linha dbo.malha_aerea_equipamento)
returns dbo.malha_aerea_equipamento
language plpgsql as $$
begin
  if tipo <> 'E' then
    if coalesce(linha.id_equipamento, 0) <= 0 then
      raise exception 'Informe o Código do equipamento.';
    end if;
    linha.cd_equipamento := upper(btrim(linha.cd_equipamento));
    if coalesce(linha.cd_equipamento, '') = '' then
      raise exception 'Informe a Descrição do equipamento.';
    end if;
    if least(linha.max_altura, linha.max_comprimento, linha.max_largura) < 0 or linha.max_kg_vol < 0 then
      raise exception 'As dimensões e a capacidade do equipamento não podem ser negativas.';
    end if;
  end if;
  return linha;
end;
$$;

-- Frequencies: a new one (id 0) takes the next number.
create function dbo.valida_malha_aerea_frequencia(tipo varchar, linha dbo.malha_aerea_frequencia)
returns dbo.malha_aerea_frequencia
language plpgsql as $$
begin
  if tipo = 'I' then
    linha.id_frequencia := dbo.proximo_id('dbo.malha_aerea_frequencia', 'id_frequencia', linha.id_frequencia);
  end if;
  if tipo <> 'E' and coalesce(btrim(linha.ds_frequencia), '') = '' then
    raise exception 'Informe a Descrição da frequência.';
  end if;
  return linha;
end;
$$;

-- Adds ('I') or removes ('E') a weekday (1 Sunday to 7 Saturday) of a frequency.
create function dbo.stored_iae_malha_aerea_frequencia_item(tipo varchar(1), id_frequencia smallint, id_dia_semana smallint,
                                                          inout ret_id_frequencia integer)
language plpgsql as $$
begin
  if upper(tipo) = 'E' then
    delete from dbo.malha_aerea_frequencia_item i
     where i.id_frequencia = stored_iae_malha_aerea_frequencia_item.id_frequencia
       and i.id_dia_semana = stored_iae_malha_aerea_frequencia_item.id_dia_semana;
  elsif upper(tipo) = 'I' then
    if id_dia_semana is null or id_dia_semana not between 1 and 7 then
      raise exception 'Dia da semana inválido: %.', id_dia_semana;
    end if;
    if not exists (select 1 from dbo.malha_aerea_frequencia f where f.id_frequencia = stored_iae_malha_aerea_frequencia_item.id_frequencia) then
      raise exception 'Frequência % não cadastrada.', id_frequencia;
    end if;
    insert into dbo.malha_aerea_frequencia_item (id_frequencia, id_dia_semana)
    values (stored_iae_malha_aerea_frequencia_item.id_frequencia, stored_iae_malha_aerea_frequencia_item.id_dia_semana)
    on conflict do nothing;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_id_frequencia := id_frequencia;
end;
$$;

-- A carrier's working hours at a via: one row per via and carrier, both registered.
create function dbo.stored_iae_malha_aerea_via_transportadora(tipo varchar(1), sig_via varchar(3),
                                                             sig_transportadora varchar(3), hr_funcionamento varchar(5),
                                                             inout ret_via varchar(3),
                                                             inout ret_via_transportadora varchar(3),
                                                             hr_funcionamento_ini varchar(5))
language plpgsql as $$
declare
  via constant varchar := upper(btrim(stored_iae_malha_aerea_via_transportadora.sig_via));
  cia constant varchar := upper(btrim(stored_iae_malha_aerea_via_transportadora.sig_transportadora));
  fim constant varchar := dbo.hora_prazo(hr_funcionamento, 'Hora final do expediente');
  inicio constant varchar := dbo.hora_prazo(hr_funcionamento_ini, 'Hora inicial do expediente');
begin
  if upper(tipo) = 'E' then
    delete from dbo.malha_aerea_via_transportadora v where v.sig_via = via and v.sig_transportadora = cia;
  elsif upper(tipo) in ('I', 'A') then
    if not exists (select 1 from dbo.malha_aerea_via v where v.sig_via = via) then
      raise exception 'Via % não cadastrada.', via;
    end if;
    if not exists (select 1 from dbo.transportadora t where t.sigla = cia) then
      raise exception 'Transportadora não cadastrada.';
    end if;
    if upper(tipo) = 'I' and exists (select 1 from dbo.malha_aerea_via_transportadora v
                                      where v.sig_via = via and v.sig_transportadora = cia) then
      raise exception 'A transportadora % já tem horário na via %.', cia, via;
    end if;
    insert into dbo.malha_aerea_via_transportadora (sig_via, sig_transportadora, hr_funcionamento_ini, hr_funcionamento)
    values (via, cia, inicio, fim)
    on conflict on constraint malha_aerea_via_transportadora_pkey do update
      set hr_funcionamento_ini = excluded.hr_funcionamento_ini, hr_funcionamento = excluded.hr_funcionamento;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_via := via;
  ret_via_transportadora := cia;
end;
$$;

-- Closing times: a valid hour and a mode; a new one takes the next number.
create function dbo.valida_malha_aerea_fechamento(tipo varchar, linha dbo.malha_aerea_fechamento)
returns dbo.malha_aerea_fechamento
language plpgsql as $$
begin
  if tipo = 'I' then
    linha.id_fechamento := dbo.proximo_id('dbo.malha_aerea_fechamento', 'id_fechamento', linha.id_fechamento);
  end if;
  if tipo <> 'E' then
    linha.hr_fechamento := dbo.hora_prazo(linha.hr_fechamento, 'Hora');
    if linha.hr_fechamento is null then
      raise exception 'Hora inválida.';
    end if;
    if coalesce(btrim(linha.cd_modal), '') = '' then
      raise exception 'Informe a Modalidade!';
    end if;
  end if;
  return linha;
end;
$$;

-- Flights: carrier, number and both vias required, times as hh:mm, a new one numbered here.
create function dbo.valida_malha_aerea_voo(tipo varchar, linha dbo.malha_aerea_voo)
returns dbo.malha_aerea_voo
language plpgsql as $$
begin
  if tipo = 'I' then
    linha.id_voo := dbo.proximo_id('dbo.malha_aerea_voo', 'id_voo', linha.id_voo);
  end if;
  if tipo = 'E' then
    return linha;
  end if;
  linha.sig_transportadora := upper(btrim(linha.sig_transportadora));
  linha.sig_via_origem := upper(btrim(linha.sig_via_origem));
  linha.sig_via_destino := upper(btrim(linha.sig_via_destino));
  linha.nr_voo := upper(btrim(linha.nr_voo));
  if coalesce(linha.sig_transportadora, '') = '' then
    raise exception 'Informe a Transportadora / Compania Aérea.';
  end if;
  if coalesce(linha.nr_voo, '') = '' then
    raise exception 'Informe o Número do Vôo.';
  end if;
  if coalesce(linha.sig_via_origem, '') = '' or coalesce(linha.sig_via_destino, '') = '' then
    raise exception 'Informe as vias de origem e de destino.';
  end if;
  if linha.id_frequencia is null then
    raise exception 'Informe a Freqüência!';
  end if;
  linha.hr_saida := dbo.hora_prazo(linha.hr_saida, 'Hora de saída');
  linha.hr_chegada := dbo.hora_prazo(linha.hr_chegada, 'Hora de chegada');
  linha.cd_preferencial := coalesce(linha.cd_preferencial, false);
  linha.exige_cte := coalesce(linha.exige_cte, false);
  return linha;
end;
$$;

-- Who included a flight and who changed it last, and when.
create function dbo.carimba_malha_aerea_voo()
returns trigger
language plpgsql as $$
begin
  if tg_op = 'INSERT' then
    new.dt_inclusao := localtimestamp;
    new.usua_inclusao := left(dbo.getusuariosessao(), 15);
  else
    new.dt_inclusao := old.dt_inclusao;
    new.usua_inclusao := old.usua_inclusao;
    new.dt_alteracao := localtimestamp;
    new.usua_alteracao := left(dbo.getusuariosessao(), 15);
  end if;
  return new;
end;
$$;
create trigger carimba_malha_aerea_voo before insert or update on dbo.malha_aerea_voo
  for each row execute function dbo.carimba_malha_aerea_voo();

-- Makes an operator responsible ('I') for a flight's closing, or no longer ('E'); an operator the
-- flight already has, or who is not registered in that company group, is refused.
create function dbo.stored_iae_malha_aerea_voo_operador(tipo varchar(1), id_voo integer, cod_grupoempresa integer,
                                                       matricula integer)
returns void
language plpgsql as $$
begin
  if upper(tipo) = 'E' then
    delete from dbo.malha_aerea_voo_operador o
     where o.id_voo = stored_iae_malha_aerea_voo_operador.id_voo
       and o.cod_grupoempresa = stored_iae_malha_aerea_voo_operador.cod_grupoempresa
       and o.matricula = stored_iae_malha_aerea_voo_operador.matricula;
  elsif upper(tipo) = 'I' then
    if not exists (select 1 from dbo.malha_aerea_voo v where v.id_voo = stored_iae_malha_aerea_voo_operador.id_voo) then
      raise exception 'Vôo % não cadastrado.', id_voo;
    end if;
    if not exists (select 1 from dbo.operador o where o.matricula = stored_iae_malha_aerea_voo_operador.matricula
                      and o.cod_grupoempresa = stored_iae_malha_aerea_voo_operador.cod_grupoempresa) then
      raise exception 'Operador % do grupo % não cadastrado.', matricula, cod_grupoempresa;
    end if;
    if exists (select 1 from dbo.malha_aerea_voo_operador o
                where o.id_voo = stored_iae_malha_aerea_voo_operador.id_voo
                  and o.cod_grupoempresa = stored_iae_malha_aerea_voo_operador.cod_grupoempresa
                  and o.matricula = stored_iae_malha_aerea_voo_operador.matricula) then
      raise exception 'O operador % já é responsável pelo fechamento deste vôo.', matricula;
    end if;
    insert into dbo.malha_aerea_voo_operador (id_voo, cod_grupoempresa, matricula)
    values (stored_iae_malha_aerea_voo_operador.id_voo, stored_iae_malha_aerea_voo_operador.cod_grupoempresa,
            stored_iae_malha_aerea_voo_operador.matricula);
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

do $$
begin
  perform dbo.cria_stored_iae('dbo.malha_aerea_via', 'ret_via', 'Via');
  perform dbo.cria_stored_iae('dbo.malha_aerea_equipamento', 'ret_id_equipamento', 'Equipamento');
  perform dbo.cria_stored_iae('dbo.malha_aerea_frequencia', 'ret_id_frequencia', 'Frequência');
  perform dbo.cria_stored_iae('dbo.malha_aerea_fechamento', 'ret_id', 'Horário de fechamento');
  perform dbo.cria_stored_iae('dbo.malha_aerea_voo', 'ret_id_voo', 'Vôo',
                              array['dt_inclusao', 'usua_inclusao', 'dt_alteracao', 'usua_alteracao']);
end $$;

-- The shipment orientation sheet: the flights leaving the origin via (all vias when empty),
-- preferential ("S"), not preferential ("N") or all ("T"), by carrier, departure and number:
-- carrier and its name, flight number, vias, times, weekdays of the frequency, the two closing
-- times with their modes, and the connecting flight.
create function dbo.stored_planilha_orientacao_embarque(origem varchar, preferencial varchar)
returns table (transportadora varchar, nome_transportadora varchar, nr_voo varchar, via_origem varchar,
               via_destino varchar, hr_saida varchar, hr_chegada varchar, dias_semana varchar,
               fechamento varchar, fechamento_saida_cia varchar, conexao varchar)
language plpgsql stable as $$
declare
  via constant varchar := nullif(upper(btrim(coalesce(origem, ''))), '');
  escolha constant varchar := upper(left(btrim(coalesce(preferencial, 'T')), 1));
begin
  return query
  select v.sig_transportadora, t.nome::varchar, v.nr_voo, v.sig_via_origem, v.sig_via_destino, v.hr_saida, v.hr_chegada,
         (select string_agg((array['Dom','Seg','Ter','Qua','Qui','Sex','Sáb'])[i.id_dia_semana], ' ' order by i.id_dia_semana)
            from dbo.malha_aerea_frequencia_item i where i.id_frequencia = v.id_frequencia)::varchar,
         (select f.hr_fechamento || ' ' || m.ds_modal from dbo.malha_aerea_fechamento f
            join dbo.malha_aerea_modal m on m.cd_modal = f.cd_modal where f.id_fechamento = v.id_fechamento)::varchar,
         (select f.hr_fechamento || ' ' || m.ds_modal from dbo.malha_aerea_fechamento f
            join dbo.malha_aerea_modal m on m.cd_modal = f.cd_modal where f.id_fechamento = v.id_fechamento_saida_cia)::varchar,
         (select c.sig_transportadora || ' ' || c.nr_voo || ' ' || c.sig_via_origem || '-' || c.sig_via_destino
            || coalesce(' ' || c.hr_saida, '') from dbo.malha_aerea_voo c where c.id_voo = v.id_conexao)::varchar
    from dbo.malha_aerea_voo v
    left join dbo.transportadora t on t.sigla = v.sig_transportadora
   where (via is null or v.sig_via_origem = via)
     and (escolha not in ('S', 'N') or v.cd_preferencial = (escolha = 'S'))
   order by v.sig_transportadora, v.hr_saida, v.nr_voo;
end;
$$;
