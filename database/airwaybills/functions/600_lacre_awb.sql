-- A seal by its number ("I": the existing one or a new one; "E": removed when no waybill holds
-- it). Answers its id.
create function dbo.stored_iae_lacre(tipo varchar(1), id_lacre integer, serie_lacre varchar(30),
                                     out ret_id_lacre integer)
language plpgsql as $$
#variable_conflict use_column
declare
  serie varchar := upper(btrim(stored_iae_lacre.serie_lacre));
begin
  if tipo = 'I' then
    if coalesce(serie, '') = '' then
      raise exception 'Informe o Número do Lacre.';
    end if;
    insert into dbo.lacre as l (serie_lacre) values (serie)
      on conflict on constraint lacre_serie_lacre_key do update set serie_lacre = excluded.serie_lacre
      returning l.id_lacre into ret_id_lacre;
  elsif tipo = 'E' then
    delete from dbo.lacre l where l.id_lacre = stored_iae_lacre.id_lacre
       and not exists (select 1 from dbo.awb_lacre a where a.id_lacre = l.id_lacre);
    ret_id_lacre := stored_iae_lacre.id_lacre;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;

-- Puts a seal on a waybill ("I") or takes it off ("E"). A seal typed by its number
-- (`serie_lacre`, with no id) is registered in the same transaction, so a refused link leaves
-- no seal behind. Refused: a waybill that does not exist, is cancelled or delivered; a seal
-- already on another waybill that is neither; a user without the right of Lançamento AWB. The
-- user and time are the session's.
create function dbo.stored_iae_awb_lacre(tipo varchar(1), session varchar(20), sig_transportadora varchar(3),
                                         awb varchar(20), id_lacre integer, usuario varchar(10) default null,
                                         dt_hora timestamp default null, serie_lacre varchar(30) default null,
                                         out ret_sig_transportadora varchar(3), out ret_awb varchar(20))
language plpgsql as $$
declare
  transp varchar := upper(btrim(stored_iae_awb_lacre.sig_transportadora));
  numero varchar := btrim(stored_iae_awb_lacre.awb);
  id_do_lacre integer := nullif(stored_iae_awb_lacre.id_lacre, 0);
  situacao varchar(1);
  outro record;
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento AWB',
                            case when tipo = 'I' then array['Incluir', 'Alterar'] else array['Excluir', 'Alterar'] end);
  select a.status into situacao from dbo.awb a where a.sig_transportadora = transp and a.awb = numero for update;
  if not found then
    raise exception 'AWB % da transportadora % não encontrado.', numero, transp;
  elsif situacao = 'C' then
    raise exception 'Impossível alterar os lacres. O AWB esta Cancelado.';
  elsif situacao = 'E' then
    raise exception 'Impossível alterar os lacres. O AWB já foi Entregue.';
  end if;
  if tipo = 'I' then
    if id_do_lacre is null then
      id_do_lacre := dbo.stored_iae_lacre('I', null, stored_iae_awb_lacre.serie_lacre);
    end if;
    -- The seal's row is the lock two clerks putting it on two waybills meet at.
    perform 1 from dbo.lacre l where l.id_lacre = id_do_lacre for update;
    if not found then
      raise exception 'Lacre não cadastrado.';
    end if;
    select al.sig_transportadora, al.awb into outro
      from dbo.awb_lacre al join dbo.awb a on a.sig_transportadora = al.sig_transportadora and a.awb = al.awb
     where al.id_lacre = id_do_lacre and a.status not in ('C', 'E')
     limit 1;
    if found then
      if outro.sig_transportadora = transp and outro.awb = numero then
        raise exception 'Lacre já incluído neste AWB.';
      end if;
      raise exception 'Lacre já utilizado no AWB % da transportadora %.', outro.awb, outro.sig_transportadora;
    end if;
    insert into dbo.awb_lacre (sig_transportadora, awb, id_lacre, usuario, dt_hora)
    values (transp, numero, id_do_lacre, left(dbo.getusuariosessao(), 10), localtimestamp(0));
  else
    delete from dbo.awb_lacre al where al.sig_transportadora = transp and al.awb = numero and al.id_lacre = id_do_lacre;
    if not found then
      raise exception 'Lacre não encontrado neste AWB.';
    end if;
  end if;
  ret_sig_transportadora := transp;
  ret_awb := numero;
end $$;
