// dbadmin
