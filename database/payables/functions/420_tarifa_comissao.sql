-- Record procedures of the agent commission tariff: an agent's destination cities, their
-- validities and the weight bands of a validity ("I" insert, "A" change, "E" delete; a deletion
-- takes the levels below with it).

create function dbo.stored_iae_tarcomistransp_destino(tipo varchar(1), sig_agente varchar(3), cod_cidade integer,
                                                      descricao varchar(50), sig_estado varchar(2),
                                                      inout retornasigagente varchar(3), inout retornacodcidade integer)
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim($2));
begin
  perform dbo.exige_direito('OPERACIONAL', 'PAGOP', 'Comissão',
                            array[case tipo when 'I' then 'Incluir' when 'A' then 'Alterar' else 'Excluir' end],
                            'Tarifário de Transportes');
  retornasigagente := agente;
  retornacodcidade := $3;
  if tipo = 'E' then
    delete from dbo.tarcomistransp_destino d where d.sig_agente = agente and d.cod_cidade = $3;
    return;
  elsif not exists (select 1 from dbo.agente g where g.sigla = agente) then
    raise exception 'Agente não Existe.';
  elsif not exists (select 1 from dbo.cidade c where c.codigo = $3) then
    raise exception 'Descrição da Cidade não Existe.';
  end if;
  if tipo = 'I' then
    insert into dbo.tarcomistransp_destino values (agente, $3, $4, $5);
  elsif tipo = 'A' then
    update dbo.tarcomistransp_destino d set descricao = $4, sig_estado = $5 where d.sig_agente = agente and d.cod_cidade = $3;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
exception when unique_violation then
  raise exception 'A cidade % já é destino do agente %.', $4, agente;
end $$;

create function dbo.stored_iae_tarcomistransp_vigencia(tipo varchar(1), sig_agente varchar(3), cod_cidade integer,
                                                       vigencia timestamp, advalorem numeric(19,4), valor_servico numeric(19,4),
                                                       limite_peso_servico integer, exced_servico numeric(19,4),
                                                       desconto numeric(19,4), inout retornasigagente varchar(3),
                                                       inout retornacodcidade integer, inout retornavigencia timestamp)
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim($2));
begin
  perform dbo.exige_direito('OPERACIONAL', 'PAGOP', 'Comissão',
                            array[case tipo when 'I' then 'Incluir' when 'A' then 'Alterar' else 'Excluir' end],
                            'Tarifário de Transportes');
  retornasigagente := agente;
  retornacodcidade := $3;
  retornavigencia := date_trunc('day', $4);
  if tipo = 'E' then
    delete from dbo.tarcomistransp_vigencia v where v.sig_agente = agente and v.cod_cidade = $3 and v.vigencia = $4::date;
  elsif tipo = 'I' then
    insert into dbo.tarcomistransp_vigencia
    values (agente, $3, $4::date, coalesce($5, 0), coalesce($6, 0), coalesce($7, 0), coalesce($8, 0), coalesce($9, 0));
  elsif tipo = 'A' then
    update dbo.tarcomistransp_vigencia v
       set advalorem = coalesce($5, 0), valor_servico = coalesce($6, 0), limite_peso_servico = coalesce($7, 0),
           exced_servico = coalesce($8, 0), desconto = coalesce($9, 0)
     where v.sig_agente = agente and v.cod_cidade = $3 and v.vigencia = $4::date;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
exception
  when unique_violation then
    raise exception 'Vigência % já cadastrada para este destino.', to_char($4, 'DD/MM/YYYY');
  when foreign_key_violation then
    raise exception 'Destino não cadastrado para o agente.';
end $$;

-- A new band takes the next number of its validity.
create function dbo.stored_iae_tarcomistransp_peso(tipo varchar(1), sig_agente varchar(3), cod_cidade integer,
                                                   vigencia timestamp, sequencia integer, peso_de numeric(19,4),
                                                   peso_ate numeric(19,4), valor numeric(19,4), valor_fixo varchar(1),
                                                   inout retornasigagente varchar(3), inout retornacodcidade integer,
                                                   inout retornavigencia timestamp, inout retornaseqpeso integer)
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim($2));
  seq integer := $5;
begin
  perform dbo.exige_direito('OPERACIONAL', 'PAGOP', 'Comissão',
                            array[case tipo when 'I' then 'Incluir' when 'A' then 'Alterar' else 'Excluir' end],
                            'Tarifário de Transportes');
  retornasigagente := agente;
  retornacodcidade := $3;
  retornavigencia := date_trunc('day', $4);
  if tipo = 'E' then
    delete from dbo.tarcomistransp_peso p
     where p.sig_agente = agente and p.cod_cidade = $3 and p.vigencia = $4::date and p.sequencia = seq;
  elsif peso_de is null or peso_ate is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  elsif peso_ate < peso_de then
    raise exception 'O peso até não pode ser menor que o peso de.';
  elsif tipo = 'I' then
    perform 1 from dbo.tarcomistransp_vigencia v
      where v.sig_agente = agente and v.cod_cidade = $3 and v.vigencia = $4::date for update;
    if not found then
      raise exception 'Vigência não cadastrada para o destino.';
    end if;
    select coalesce(max(p.sequencia), 0) + 1 into seq from dbo.tarcomistransp_peso p
     where p.sig_agente = agente and p.cod_cidade = $3 and p.vigencia = $4::date;
    insert into dbo.tarcomistransp_peso (sig_agente, cod_cidade, vigencia, sequencia, peso_de, peso_ate, valor, valor_fixo)
    values (agente, $3, $4::date, seq, peso_de, peso_ate, coalesce(valor, 0), coalesce(valor_fixo, 'N'));
  elsif tipo = 'A' then
    update dbo.tarcomistransp_peso p
       set peso_de = $6, peso_ate = $7, valor = coalesce($8, 0), valor_fixo = coalesce($9, 'N')
     where p.sig_agente = agente and p.cod_cidade = $3 and p.vigencia = $4::date and p.sequencia = seq;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornaseqpeso := seq;
end $$;
