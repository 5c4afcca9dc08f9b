-- Record procedures of the airlines' miscellaneous services and of their route rows. Every change
-- writes its row of the tariff change log (tariff "EMG", the airline as group) in the change's
-- own transaction, with the reason the session gave; a route row's log carries its own validity.

-- A service: its name and airline required; a service an AWB was priced with is not deleted.
create function dbo.valida_tarawbexpressavarig(tipo varchar, linha dbo.tarawbexpressavarig)
returns dbo.tarawbexpressavarig
language plpgsql as $$
begin
  if tipo = 'E' then
    select e.sig_transportadora into linha.sig_transportadora
      from dbo.tarawbexpressavarig e where e.id_servicotransp = linha.id_servicotransp;
    if exists (select 1 from dbo.awb a where a.id_servico = linha.id_servicotransp) then
      raise exception 'O serviço % não pode ser excluído: há AWBs calculados com ele.', linha.id_servicotransp;
    end if;
  else
    linha.ds_servicotransp := dbo.descricao_exigida(linha.ds_servicotransp, 'Serviço');
    linha.sig_transportadora := upper(btrim(linha.sig_transportadora));
    if coalesce(linha.sig_transportadora, '') = '' then
      raise exception 'Transportadora não informada.';
    elsif not exists (select 1 from dbo.transportadora t where t.sigla = linha.sig_transportadora) then
      raise exception 'Transportadora % não cadastrada.', linha.sig_transportadora;
    end if;
    if tipo = 'I' then
      linha.id_servicotransp := nullif(linha.id_servicotransp, 0);
    end if;
    linha.ds_servico := left(linha.ds_servicotransp, 100);
  end if;
  perform tarifario.registra_alteracao_tarifario('EMG', tipo, linha.sig_transportadora, 1, 'DIV', 'DIV', current_date);
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.tarawbexpressavarig', 'ret_id_servicotransp', 'Serviço', array['ds_servico']); end $$;

-- A route row of a service: "I" includes it, "A" changes it, "E" deletes it, "V" deletes every
-- route of the row's service in the row's validity (with the place's "Excluir" right, a log row
-- per route). Origin and destination must be airport codes; the key is service, origin,
-- destination and validity. The outputs give back the row's service, origin and destination.
create function dbo.stored_iae_tarawbexpressavarigdetalhe(
  tipo varchar(1), id_servicotransp integer, sig_origem varchar(3), sig_destino varchar(3), vigencia date,
  sequencia integer, tx_minima numeric(19,4), de0ate25 numeric(19,4), de25ate50 numeric(19,4),
  de50ate300 numeric(19,4), de300ate500 numeric(19,4), de500ate1000 numeric(19,4), tx_expressa numeric(19,4),
  adic_10_kilos numeric(19,4), taxa_ter_destino varchar(1), taxa_combustivel numeric(19,4), valor_fixo varchar(1),
  inativar boolean, session varchar(50) default null, acao_web varchar(1) default null,
  inout retornaidservicotransp integer default null, inout retornasigorigem varchar(3) default null,
  inout retornasigdestino varchar(3) default null)
language plpgsql as $$
declare
  linha dbo.tarawbexpressavarigdetalhe;
  airline varchar(3);
  rota record;
begin
  select e.sig_transportadora into airline from dbo.tarawbexpressavarig e
   where e.id_servicotransp = stored_iae_tarawbexpressavarigdetalhe.id_servicotransp;
  if airline is null then
    raise exception 'Serviço % não cadastrado.', stored_iae_tarawbexpressavarigdetalhe.id_servicotransp;
  end if;
  linha.id_servicotransp := stored_iae_tarawbexpressavarigdetalhe.id_servicotransp;
  linha.sig_origem := upper(btrim(stored_iae_tarawbexpressavarigdetalhe.sig_origem));
  linha.sig_destino := upper(btrim(stored_iae_tarawbexpressavarigdetalhe.sig_destino));
  linha.vigencia := stored_iae_tarawbexpressavarigdetalhe.vigencia;
  if tipo = 'V' then
    perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Expresso AWB - VARIG', array['Excluir']);
    for rota in delete from dbo.tarawbexpressavarigdetalhe d
                 where d.id_servicotransp = linha.id_servicotransp and d.vigencia = linha.vigencia
             returning d.sig_origem, d.sig_destino loop
      perform tarifario.registra_alteracao_tarifario('EMG', 'E', airline, 1, rota.sig_origem, rota.sig_destino, linha.vigencia);
    end loop;
  elsif tipo = 'E' then
    delete from dbo.tarawbexpressavarigdetalhe d
     where d.id_servicotransp = linha.id_servicotransp and d.sig_origem = linha.sig_origem
       and d.sig_destino = linha.sig_destino and d.vigencia = linha.vigencia;
    if not found then
      raise exception 'Trecho não cadastrado.';
    end if;
    perform tarifario.registra_alteracao_tarifario('EMG', 'E', airline, 1, linha.sig_origem, linha.sig_destino, linha.vigencia);
  elsif tipo in ('I', 'A') then
    if coalesce(linha.sig_origem, '') = '' or coalesce(linha.sig_destino, '') = '' then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    end if;
    if not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_origem) then
      raise exception 'Sigla Aérea % não Existe.', linha.sig_origem;
    elsif not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_destino) then
      raise exception 'Sigla Aérea % não Existe.', linha.sig_destino;
    elsif linha.vigencia is null then
      raise exception 'Vigência não informada.';
    end if;
    linha.sequencia := stored_iae_tarawbexpressavarigdetalhe.sequencia;
    linha.tx_minima := coalesce(stored_iae_tarawbexpressavarigdetalhe.tx_minima, 0);
    linha.de0ate25 := coalesce(stored_iae_tarawbexpressavarigdetalhe.de0ate25, 0);
    linha.de25ate50 := coalesce(stored_iae_tarawbexpressavarigdetalhe.de25ate50, 0);
    linha.de50ate300 := coalesce(stored_iae_tarawbexpressavarigdetalhe.de50ate300, 0);
    linha.de300ate500 := coalesce(stored_iae_tarawbexpressavarigdetalhe.de300ate500, 0);
    linha.de500ate1000 := coalesce(stored_iae_tarawbexpressavarigdetalhe.de500ate1000, 0);
    linha.tx_expressa := coalesce(stored_iae_tarawbexpressavarigdetalhe.tx_expressa, 0);
    linha.adic_10_kilos := coalesce(stored_iae_tarawbexpressavarigdetalhe.adic_10_kilos, 0);
    linha.taxa_ter_destino := upper(coalesce(nullif(btrim(stored_iae_tarawbexpressavarigdetalhe.taxa_ter_destino), ''), 'N'));
    linha.taxa_combustivel := coalesce(stored_iae_tarawbexpressavarigdetalhe.taxa_combustivel, 0);
    linha.valor_fixo := upper(coalesce(nullif(btrim(stored_iae_tarawbexpressavarigdetalhe.valor_fixo), ''), 'N'));
    linha.inativar := coalesce(stored_iae_tarawbexpressavarigdetalhe.inativar, false);
    if least(linha.tx_minima, linha.de0ate25, linha.de25ate50, linha.de50ate300, linha.de300ate500, linha.de500ate1000,
             linha.tx_expressa, linha.adic_10_kilos, linha.taxa_combustivel) < 0 then
      raise exception 'Os valores do trecho não podem ser negativos.';
    end if;
    if tipo = 'I' then
      if exists (select 1 from dbo.tarawbexpressavarigdetalhe d
                  where d.id_servicotransp = linha.id_servicotransp and d.sig_origem = linha.sig_origem
                    and d.sig_destino = linha.sig_destino and d.vigencia = linha.vigencia) then
        raise exception 'O trecho %-% já está cadastrado na vigência %.', linha.sig_origem, linha.sig_destino,
          to_char(linha.vigencia, 'DD/MM/YYYY');
      end if;
      insert into dbo.tarawbexpressavarigdetalhe select linha.*;
    else
      update dbo.tarawbexpressavarigdetalhe d
         set sequencia = linha.sequencia, tx_minima = linha.tx_minima, de0ate25 = linha.de0ate25,
             de25ate50 = linha.de25ate50, de50ate300 = linha.de50ate300, de300ate500 = linha.de300ate500,
             de500ate1000 = linha.de500ate1000, tx_expressa = linha.tx_expressa, adic_10_kilos = linha.adic_10_kilos,
             taxa_ter_destino = linha.taxa_ter_destino, taxa_combustivel = linha.taxa_combustivel,
             valor_fixo = linha.valor_fixo, inativar = linha.inativar
       where d.id_servicotransp = linha.id_servicotransp and d.sig_origem = linha.sig_origem
         and d.sig_destino = linha.sig_destino and d.vigencia = linha.vigencia;
      if not found then
        raise exception 'Trecho não cadastrado.';
      end if;
    end if;
    perform tarifario.registra_alteracao_tarifario('EMG', tipo, airline, 1, linha.sig_origem, linha.sig_destino, linha.vigencia);
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornaidservicotransp := linha.id_servicotransp;
  retornasigorigem := linha.sig_origem;
  retornasigdestino := linha.sig_destino;
end;
$$;
